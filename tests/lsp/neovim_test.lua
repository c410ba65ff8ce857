-- Neovim as the client of zarnetplus-lsp: definition, references, hover,
-- document symbols, diagnostics and a rename applied to the buffers of a
-- program of two files. Writes what failed to $ZP_RESULT and quits.
local server, dir, result_file = os.getenv('ZP_LSP'), os.getenv('ZP_DIR'), os.getenv('ZP_RESULT')
local failures = {}
local function check(holds, what)
  if not holds then table.insert(failures, what) end
end
local function finish()
  local out = io.open(result_file, 'w')
  out:write(#failures == 0 and 'ok\n' or table.concat(failures, '\n') .. '\n')
  out:close()
  vim.cmd('qall!')
end

local ok, problem = pcall(function()
  vim.cmd('edit ' .. dir .. '/main.bas')
  local main = vim.api.nvim_get_current_buf()
  local client = vim.lsp.start_client({
    name = 'zarnetplus', cmd = { server }, root_dir = dir,
    init_options = { diagnostics = { unusedLocal = 'hint' } },
  })
  check(client ~= nil, 'the client started')
  vim.lsp.buf_attach_client(main, client)
  check(vim.wait(20000, function() return #vim.diagnostic.get(main) > 0 end, 50), 'diagnostics arrived')

  local uri = vim.uri_from_bufnr(main)
  local function request(method, line, character, extra)
    local params = { textDocument = { uri = uri }, position = { line = line, character = character } }
    for k, v in pairs(extra or {}) do params[k] = v end
    local answers = vim.lsp.buf_request_sync(main, method, params, 10000)
    local answer = answers and answers[client]
    check(answer ~= nil and answer.err == nil, method .. ' answered')
    return answer and answer.result
  end

  -- Definition of Twice, called in main.bas, lies in util.inc.
  local definition = request('textDocument/definition', 5, 20)
  definition = definition and (definition.uri and definition or definition[1])
  check(definition and definition.uri:match('util%.inc$') and definition.range.start.line == 0 and definition.range.start.character == 9,
        'definition of Twice in util.inc: ' .. vim.inspect(definition))

  local references = request('textDocument/references', 0, 5, { context = { includeDeclaration = true } })
  check(references and #references == 4, 'four references of total: ' .. vim.inspect(references))

  local hover = request('textDocument/hover', 6, 3)
  local text = hover and hover.contents and hover.contents.value or ''
  check(text:find('global', 1, true) and text:find('| Global | count |  | main.bas:1 main.bas:7 main.bas:10 |', 1, true), 'hover of count: ' .. text)

  local symbols = vim.lsp.buf_request_sync(main, 'textDocument/documentSymbol', { textDocument = { uri = uri } }, 10000)
  local names = {}
  for _, s in ipairs(symbols and symbols[client] and symbols[client].result or {}) do
    table.insert(names, s.name .. '(' .. #(s.children or {}) .. ')')
  end
  check(table.concat(names, ' ') == 'AddItem(3) count(0) total(0)', 'document symbols: ' .. table.concat(names, ' '))

  local messages = {}
  for _, d in ipairs(vim.diagnostic.get(main)) do
    table.insert(messages, d.lnum .. ':' .. d.col .. ':' .. d.severity .. ' ' .. d.message)
  end
  table.sort(messages)
  local wanted = {
    '10:0:1 ', '3:13:4 unused is declared in AddItem but never used', '4:16:2 stray is used in AddItem without a declaration',
  }
  check(#messages == 3, 'three diagnostics: ' .. vim.inspect(messages))
  for k, w in ipairs(wanted) do
    check(messages[k] and messages[k]:sub(1, #w) == w, 'diagnostic ' .. w .. ': ' .. tostring(messages[k]))
  end

  -- Rename total to sum, apply the edit, compare both buffers.
  local edit = request('textDocument/rename', 5, 3, { newName = 'sum' })
  check(edit ~= nil, 'rename gave an edit')
  if edit then vim.lsp.util.apply_workspace_edit(edit, 'utf-16') end
  local util = vim.fn.bufnr(dir .. '/util.inc')
  local expected_main = {
    'Dim sum, count', '#Include "util.inc"', 'Sub AddItem(v)', '  Local tmp, unused', '  tmp = v * 2 + stray',
    '  sum = sum + Twice(tmp)', '  count = count + 1', 'End Sub', 'AddItem 5', 'Print "total", count', '#include "nowhere.inc"',
  }
  check(vim.deep_equal(vim.api.nvim_buf_get_lines(main, 0, -1, false), expected_main),
        'main.bas after the rename: ' .. vim.inspect(vim.api.nvim_buf_get_lines(main, 0, -1, false)))
  check(util > 0 and vim.deep_equal(vim.api.nvim_buf_get_lines(util, 0, -1, false),
        { 'Function Twice(x)', '  Twice = x * 2 + sum', 'End Function' }),
        'util.inc after the rename: ' .. vim.inspect(util > 0 and vim.api.nvim_buf_get_lines(util, 0, -1, false)))

  -- The renamed text reaches the server: references of sum follow the edit
  -- (util.inc is read from the disk, where it is unchanged). Until the new
  -- text is analysed the server may answer from the analysis before.
  local after
  vim.wait(10000, function()
    after = request('textDocument/references', 0, 5, { context = { includeDeclaration = true } })
    return after and #after == 3
  end, 100)
  check(after and #after == 3, 'references after the rename: ' .. vim.inspect(after))

  vim.lsp.stop_client(client)
  check(vim.wait(10000, function() return vim.lsp.get_client_by_id(client) == nil end, 50), 'the server stopped')
end)
if not ok then check(false, 'error: ' .. tostring(problem)) end
finish()
