-- Neovim as the client of zarnetplus-lsp on a workspace of two programs
-- that share an include: the include is opened alone, and the references
-- and callers of its procedure are found in both programs; a rename asked
-- from one program edits both. Writes what
-- failed to $ZP_RESULT and quits.
local server, dir = os.getenv('ZP_LSP'), os.getenv('ZP_DIR')
local harness = dofile(os.getenv('ZP_HARNESS'))
local check, finish = harness.check, harness.finish
local function write(name, lines)
  local out = io.open(name, 'w')
  out:write(table.concat(lines, '\n') .. '\n')
  out:close()
end

local ok, problem = pcall(function()
  local root = dir .. '/workspace'
  vim.fn.mkdir(root .. '/lib', 'p')
  write(root .. '/lib/sprites.inc', { 'Sub Draw(n)', '  frames = frames + n', 'End Sub' })
  write(root .. '/game.bas', { 'Dim frames', '#Include "lib/sprites.inc"', 'Draw 1' })
  write(root .. '/editor.bas', { 'Dim frames', '#Include "lib/sprites.inc"', 'Sub Redraw', '  Draw 2', 'End Sub', 'Redraw' })

  vim.cmd('edit ' .. root .. '/lib/sprites.inc')
  local buffer = vim.api.nvim_get_current_buf()
  local client_id = vim.lsp.start_client({ name = 'zarnetplus', cmd = { server }, root_dir = root })
  check(client_id ~= nil, 'the client started')
  vim.lsp.buf_attach_client(buffer, client_id)
  local client = vim.lsp.get_client_by_id(client_id)
  local uri = vim.uri_from_bufnr(buffer)
  local function ask(method, params)
    local answer = client and client.request_sync(method, params, 10000, buffer)
    return answer and answer.err == nil and answer.result or nil
  end

  -- The workspace is scanned and its programs analysed while the include is open.
  local references
  vim.wait(20000, function()
    references = ask('textDocument/references',
                     { textDocument = { uri = uri }, position = { line = 0, character = 5 }, context = { includeDeclaration = true } })
    return references and #references == 3
  end, 100)
  local files = {}
  for _, l in ipairs(references or {}) do table.insert(files, vim.fn.fnamemodify(vim.uri_to_fname(l.uri), ':t') .. ':' .. l.range.start.line) end
  table.sort(files)
  check(table.concat(files, ' ') == 'editor.bas:3 game.bas:2 sprites.inc:0', 'references of Draw: ' .. table.concat(files, ' '))

  local items = ask('textDocument/prepareCallHierarchy', { textDocument = { uri = uri }, position = { line = 0, character = 5 } })
  check(items and #items == 1, 'call hierarchy item of Draw: ' .. vim.inspect(items))
  local callers = {}
  for _, call in ipairs(items and ask('callHierarchy/incomingCalls', { item = items[1] }) or {}) do
    table.insert(callers, call.from.name .. '@' .. vim.fn.fnamemodify(vim.uri_to_fname(call.from.uri), ':t'))
  end
  table.sort(callers)
  check(table.concat(callers, ' ') == '(main program)@game.bas Redraw@editor.bas', 'callers of Draw: ' .. table.concat(callers, ' '))

  -- frames is the programs' global: the include alone shows no undeclared name.
  check(#vim.diagnostic.get(buffer) == 0, 'no diagnostics in the include: ' .. vim.inspect(vim.diagnostic.get(buffer)))

  -- Renamed from one program through Neovim's own handlers, frames changes in
  -- every program that reads the include, the other one's file too.
  vim.cmd('edit ' .. root .. '/game.bas')
  local game = vim.api.nvim_get_current_buf()
  vim.lsp.buf_attach_client(game, client_id)
  vim.wait(10000, function()
    local answer = client.request_sync('textDocument/hover', { textDocument = { uri = vim.uri_from_bufnr(game) }, position = { line = 0, character = 5 } }, 10000, game)
    return answer and answer.err == nil and answer.result ~= nil
  end, 100)
  vim.api.nvim_win_set_cursor(0, { 1, 5 })
  vim.lsp.buf.rename('shown')
  local function lines_of(name)
    local b = vim.fn.bufnr(root .. '/' .. name)
    return b < 0 and '' or table.concat(vim.api.nvim_buf_get_lines(b, 0, -1, false), '|')
  end
  vim.wait(10000, function() return lines_of('editor.bas'):find('Dim shown', 1, true) ~= nil end, 50)
  check(lines_of('game.bas') == 'Dim shown|#Include "lib/sprites.inc"|Draw 1', 'game.bas after the rename: ' .. lines_of('game.bas'))
  check(lines_of('lib/sprites.inc') == 'Sub Draw(n)|  shown = shown + n|End Sub', 'the include after the rename: ' .. lines_of('lib/sprites.inc'))
  check(lines_of('editor.bas') == 'Dim shown|#Include "lib/sprites.inc"|Sub Redraw|  Draw 2|End Sub|Redraw',
        'editor.bas after the rename: ' .. lines_of('editor.bas'))

  vim.lsp.stop_client(client_id)
  check(vim.wait(10000, function() return vim.lsp.get_client_by_id(client_id) == nil end, 50), 'the server stopped')
end)
if not ok then check(false, 'error: ' .. tostring(problem)) end
finish()
