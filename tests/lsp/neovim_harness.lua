-- What the Neovim scripts share: checks gathered as they fail, and the
-- result written to $ZP_RESULT ("ok", or the failures) before Neovim quits.
local harness = { failures = {} }
function harness.check(holds, what)
  if not holds then table.insert(harness.failures, what) end
end
function harness.finish()
  local out = io.open(os.getenv('ZP_RESULT'), 'w')
  out:write(#harness.failures == 0 and 'ok\n' or table.concat(harness.failures, '\n') .. '\n')
  out:close()
  vim.cmd('qall!')
end
return harness
