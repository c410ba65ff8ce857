// The extension's bundled client against a recording server, in a stand-in
// for VS Code: the settings reach the server under their names, at start
// and on a change; the restart command and a new serverPath start a new
// server; a server that cannot start is told in an error message, and the
// next right serverPath starts one.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const Module = require('module');
const { extensionFolder } = require('./support');

const vscode = require('./fake_vscode');
const loadModule = Module._load;
Module._load = function (request, parent, isMain) {
  return request === 'vscode' ? vscode : loadModule.call(this, request, parent, isMain);
};

const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zp-client-'));
const log = path.join(folder, 'messages');

// A server program (a script, as serverPath names it) recording into `log`.
function serverProgram(name) {
  const program = path.join(folder, name);
  fs.writeFileSync(program, `#!/bin/sh\nexec "${process.execPath}" "${path.join(__dirname, 'fake_server.js')}" "${log}"\n`);
  fs.chmodSync(program, 0o755);
  return program;
}

const messages = () =>
  fs.existsSync(log) ? fs.readFileSync(log, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line)) : [];

// Waits (at most ten seconds) until `found` gives something for the messages so far.
async function waitFor(what, found) {
  for (let waited = 0; waited < 10000; waited += 20) {
    const result = found(messages());
    if (result) return result;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  assert.fail(`no ${what}; the server got: ${JSON.stringify(messages(), null, 1)}`);
}

const alive = (pid) => {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
};

// Every server started is gone before the folder it writes into is removed:
// five seconds to end after the client's stop, then it is killed.
async function endServers() {
  const pids = [...new Set(messages().map((m) => m.pid))];
  for (let waited = 0; waited < 5000 && pids.some(alive); waited += 50) await new Promise((resolve) => setTimeout(resolve, 50));
  for (const pid of pids.filter(alive)) process.kill(pid, 'SIGKILL');
  for (let waited = 0; waited < 2000 && pids.some(alive); waited += 20) await new Promise((resolve) => setTimeout(resolve, 20));
}

test('the extension', async (t) => {
  const extension = require(path.join(extensionFolder(), 'dist', 'extension.js'));
  const context = { subscriptions: [] };
  const settings = {
    diagnostics: { unusedLocal: 'hint' },
    includeRoots: ['/home/me/lib'],
    driveRoot: '../card',
    keywords: ['inc', 'mm.*'],
    maxWorkspaceBytes: 1000000,
    workspaceWaitMs: 3000,
    format: { keywordCase: 'upper', spacing: 'normal' },
    inlayHints: false,
  };
  vscode.fake.settings['zarnetplus.serverPath'] = serverProgram('zarnetplus-lsp');
  // The manifest's zarnetplus.format.keywordCase and its siblings are settings of their own.
  for (const [key, value] of Object.entries(settings)) {
    if (key === 'format') for (const [member, given] of Object.entries(value)) vscode.fake.settings[`zarnetplus.format.${member}`] = given;
    else vscode.fake.settings[`zarnetplus.${key}`] = value;
  }
  t.after(async () => {
    await extension.deactivate();
    await endServers();
    fs.rmSync(folder, { recursive: true, force: true });
  });

  await extension.activate(context);
  const first = await waitFor('initialize', (all) => all.find((m) => m.method === 'initialize'));

  await t.test('hands the server its settings at initialize, in workspace/configuration and didChangeConfiguration', async () => {
    assert.deepStrictEqual(first.params.initializationOptions, settings);
    const answer = await waitFor('configuration answer', (all) => all.find((m) => m.answer === 'configuration'));
    assert.deepStrictEqual(answer.result, [settings]);
    const change = await waitFor('didChangeConfiguration', (all) => all.find((m) => m.method === 'workspace/didChangeConfiguration'));
    assert.deepStrictEqual(change.params.settings, { zarnetplus: settings });
  });

  await t.test('tells the same server of a changed setting', async () => {
    vscode.fake.changeSettings({ 'zarnetplus.keywords': ['inc', 'mode'] });
    const change = await waitFor('the changed keywords', (all) =>
      all.find((m) => m.method === 'workspace/didChangeConfiguration' && m.params.settings.zarnetplus.keywords.includes('mode')));
    assert.strictEqual(change.pid, first.pid);
    assert.ok(!messages().some((m) => m.method === 'initialize' && m.pid !== first.pid), 'the server was restarted');
  });

  await t.test('"Zarnet Plus: Restart Language Server" ends the server and starts a new one', async () => {
    await vscode.commands.executeCommand('zarnetplus.restartServer');
    const second = await waitFor('a second initialize', (all) => all.find((m) => m.method === 'initialize' && m.pid !== first.pid));
    assert.deepStrictEqual(second.params.initializationOptions.keywords, ['inc', 'mode']);
    const ended = messages().filter((m) => m.pid === first.pid).map((m) => m.method);
    assert.deepStrictEqual(ended.slice(-2), ['shutdown', 'exit']);
  });

  await t.test('starts the program a changed serverPath names', async () => {
    const before = new Set(messages().map((m) => m.pid));
    vscode.fake.changeSettings({ 'zarnetplus.serverPath': serverProgram('other-lsp') });
    await waitFor('an initialize from the new program', (all) => all.find((m) => m.method === 'initialize' && !before.has(m.pid)));
  });

  await t.test('says so when the server program cannot be started', async () => {
    const missing = path.join(folder, 'no-such-lsp');
    vscode.fake.changeSettings({ 'zarnetplus.serverPath': missing });
    await vscode.commands.executeCommand('zarnetplus.restartServer');
    assert.ok(vscode.fake.errors.some((message) => message.includes(missing) && message.includes('zarnetplus.serverPath')), vscode.fake.errors.join('\n'));
    // Set right again, the server starts.
    const before = new Set(messages().map((m) => m.pid));
    vscode.fake.changeSettings({ 'zarnetplus.serverPath': serverProgram('zarnetplus-lsp') });
    await waitFor('an initialize after the failed start', (all) => all.find((m) => m.method === 'initialize' && !before.has(m.pid)));
  });
});
