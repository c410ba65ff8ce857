-- Neovim as the client of zarnetplus-lsp laying out a messy program through
-- its own formatting handler: the client's tab size for the indentation, the
-- settings for keyword case and spacing, and the buffer edited to the
-- expected text. Writes what failed to $ZP_RESULT and quits.
local server, dir = os.getenv('ZP_LSP'), os.getenv('ZP_DIR')
local harness = dofile(os.getenv('ZP_HARNESS'))
local check, finish = harness.check, harness.finish

local messy = {
  "' blink.bas: flash a lamp, count the rounds",
  'dim rounds,LAMP',
  'const DELAY=250',
  'sub Flash(times)',
  'local k',
  'for k=1 to times',
  'pin(LAMP)=1:pause DELAY',
  '      pin(LAMP) = 0 : Pause DELAY',
  'next k',
  'end sub',
  "Function Twice(n) ' twice n, or minus n when small",
  '   if n>10 then',
  ' Twice=n*2',
  '   else',
  'Twice=-n',
  'endif',
  'End Function',
  'top:',
  'rounds=rounds+1',
  "Flash Twice(rounds),  2 ' go",
  'do while rounds<10',
  'print "a=b,c";rounds',
  'loop',
  'select case rounds',
  'case 1',
  'print "one"',
  'case else',
  'print "more"',
  'end select',
}
local expected = {
  "' blink.bas: flash a lamp, count the rounds",
  'DIM rounds, LAMP',
  'CONST DELAY = 250',
  'SUB Flash(times)',
  '   LOCAL k',
  '   FOR k = 1 TO times',
  '      PIN(LAMP) = 1:PAUSE DELAY',
  '      PIN(LAMP) = 0 : PAUSE DELAY',
  '   NEXT k',
  'END SUB',
  "FUNCTION Twice(n) ' twice n, or minus n when small",
  '   IF n > 10 THEN',
  '      Twice = n * 2',
  '   ELSE',
  '      Twice = -n',
  '   ENDIF',
  'END FUNCTION',
  'top:',
  'rounds = rounds + 1',
  "Flash Twice(rounds), 2 ' go",
  'DO WHILE rounds < 10',
  '   PRINT "a=b,c"; rounds',
  'LOOP',
  'SELECT CASE rounds',
  '   CASE 1',
  '      PRINT "one"',
  '   CASE ELSE',
  '      PRINT "more"',
  'END SELECT',
}

local ok, problem = pcall(function()
  local name = dir .. '/messy.bas'
  local out = io.open(name, 'w')
  out:write(table.concat(messy, '\n') .. '\n')
  out:close()
  vim.cmd('edit ' .. name)
  local buffer = vim.api.nvim_get_current_buf()
  -- The client's tab size sets the indentation, as no setting does.
  vim.bo.expandtab, vim.bo.shiftwidth, vim.bo.tabstop, vim.bo.softtabstop = true, 3, 3, 3
  local client_id = vim.lsp.start_client({
    name = 'zarnetplus', cmd = { server }, root_dir = dir,
    settings = { zarnetplus = { format = { keywordCase = 'upper', spacing = 'normal' } } },
    -- Neovim 0.7 leaves sending the settings to the configuration, as its manual says.
    on_init = function(c) c.notify('workspace/didChangeConfiguration', { settings = c.config.settings }) end,
  })
  check(client_id ~= nil, 'the client started')
  vim.lsp.buf_attach_client(buffer, client_id)
  local client = vim.lsp.get_client_by_id(client_id)
  -- The document is open once the server answers about it.
  check(vim.wait(20000, function()
    local answer = client.request_sync('textDocument/documentSymbol', { textDocument = { uri = vim.uri_from_bufnr(buffer) } }, 10000, buffer)
    return answer ~= nil and answer.err == nil and answer.result ~= nil and #answer.result > 0
  end, 100), 'the server answered about the document')

  vim.lsp.buf.formatting_sync(nil, 10000)
  local lines = vim.api.nvim_buf_get_lines(buffer, 0, -1, false)
  check(table.concat(lines, '\n') == table.concat(expected, '\n'), 'the formatted text:\n' .. table.concat(lines, '\n'))
  -- Formatting again changes nothing.
  vim.lsp.buf.formatting_sync(nil, 10000)
  check(table.concat(vim.api.nvim_buf_get_lines(buffer, 0, -1, false), '\n') == table.concat(expected, '\n'), 'formatted twice')

  vim.lsp.stop_client(client_id)
  check(vim.wait(10000, function() return vim.lsp.get_client_by_id(client_id) == nil end, 50), 'the server stopped')
end)
if not ok then check(false, 'error: ' .. tostring(problem)) end
finish()
