-- Neovim as the client of zarnetplus-lsp: definition, references, hover,
-- document symbols, diagnostics, a rename applied to the buffers of a
-- program of two files, signature help shown and two quick fixes applied.
-- Writes what failed to $ZP_RESULT and quits.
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
    '10:0:1 ', '3:13:4 unused is declared in AddItem but never used', '4:16:3 stray is used in AddItem without a declaration',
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

  -- Signature help through Neovim's own handler: a floating window shows
  -- Twice's header while its argument is written.
  local function floating_lines()
    for _, window in ipairs(vim.api.nvim_list_wins()) do
      if vim.api.nvim_win_get_config(window).relative ~= '' then
        return table.concat(vim.api.nvim_buf_get_lines(vim.api.nvim_win_get_buf(window), 0, -1, false), '\n')
      end
    end
  end
  local help = request('textDocument/signatureHelp', 5, 20)
  check(help and help.signatures and help.signatures[1].label == 'Function Twice(x)' and help.activeParameter == 0,
        'signature help of Twice: ' .. vim.inspect(help))
  vim.api.nvim_win_set_cursor(0, { 6, 20 })
  vim.lsp.buf.signature_help()
  local shown
  vim.wait(10000, function()
    shown = floating_lines()
    return shown ~= nil
  end, 50)
  check(shown and shown:find('Function Twice(x)', 1, true), 'signature help shown: ' .. tostring(shown))
  for _, window in ipairs(vim.api.nvim_list_wins()) do
    if vim.api.nvim_win_get_config(window).relative ~= '' then vim.api.nvim_win_close(window, true) end
  end

  -- The quick fix for the undeclared stray, chosen from Neovim's code action
  -- list and applied to the buffer; its diagnostic then goes.
  local offered = {}
  local select = vim.ui.select
  vim.ui.select = function(items, options, on_choice)
    local chosen
    for _, item in ipairs(items) do
      local title = options.format_item(item)
      table.insert(offered, title)
      if title == 'Declare stray with Local' then chosen = item end
    end
    on_choice(chosen)
  end
  vim.api.nvim_win_set_cursor(0, { 5, 17 })
  vim.lsp.buf.code_action()
  local fixed = vim.wait(10000, function() return vim.api.nvim_buf_get_lines(main, 3, 4, false)[1] == '  Local tmp, unused, stray' end, 50)
  vim.ui.select = select
  check(fixed, 'the quick fix declared stray: ' .. vim.inspect(vim.api.nvim_buf_get_lines(main, 3, 4, false)) .. ' of ' .. vim.inspect(offered))
  local function stray_flagged()
    for _, d in ipairs(vim.diagnostic.get(main)) do
      if d.message:find('stray', 1, true) then return true end
    end
    return false
  end
  check(vim.wait(10000, function() return not stray_flagged() end, 50), 'the diagnostic of stray went after the fix')

  -- The quick fix that silences the unused local with a comment on its line.
  offered = {}
  vim.ui.select = function(items, options, on_choice)
    local chosen
    for _, item in ipairs(items) do
      local title = options.format_item(item)
      table.insert(offered, title)
      if title == 'Ignore unusedLocal on this line' then chosen = item end
    end
    on_choice(chosen)
  end
  vim.api.nvim_win_set_cursor(0, { 4, 14 })
  vim.lsp.buf.code_action()
  local silenced = vim.wait(10000, function()
    return vim.api.nvim_buf_get_lines(main, 3, 4, false)[1] == "  Local tmp, unused, stray ' zarnetplus-ignore unusedLocal"
  end, 50)
  vim.ui.select = select
  check(silenced, 'the quick fix silenced unused: ' .. vim.inspect(vim.api.nvim_buf_get_lines(main, 3, 4, false)) .. ' of ' .. vim.inspect(offered))
  local function unused_flagged()
    for _, d in ipairs(vim.diagnostic.get(main)) do
      if d.message:find('unused is declared', 1, true) then return true end
    end
    return false
  end
  check(vim.wait(10000, function() return not unused_flagged() end, 50), 'the diagnostic of unused went after the comment')

  vim.lsp.stop_client(client)
  check(vim.wait(10000, function() return vim.lsp.get_client_by_id(client) == nil end, 50), 'the server stopped')
end)
if not ok then check(false, 'error: ' .. tostring(problem)) end
finish()
