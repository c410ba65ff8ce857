// Starts zarnetplus-lsp for the documents of the zarnetplus language, hands
// it the settings at start and on every change, and starts it afresh on the
// command "Zarnet Plus: Restart Language Server" or when `serverPath` changes.
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');
const { section, serverKeys, serverSettings, serverSettingsOf } = require('./settings');

let client;
let lifecycle = Promise.resolve();

function newClient() {
  const configuration = vscode.workspace.getConfiguration(section);
  const command = configuration.get('serverPath') || 'zarnetplus-lsp';
  const settingsNow = () => serverSettings((key) => vscode.workspace.getConfiguration(section).get(key));
  const made = new LanguageClient(
    'zarnetplus',
    'Zarnet Plus',
    { run: { command }, debug: { command } },
    {
      documentSelector: [{ language: 'zarnetplus' }],
      initializationOptions: settingsNow,
      // didChangeConfiguration carries { zarnetplus: { diagnostics, includeRoots, driveRoot, keywords,
      // maxWorkspaceBytes, workspaceWaitMs, format, inlayHints } }.
      synchronize: { configurationSection: serverKeys.map((key) => `${section}.${key}`) },
      middleware: {
        workspace: {
          // The client library leaves out of the notification every setting that is false
          // (inlayHints): the server's settings go whole.
          didChangeConfiguration: async () => {
            await made.sendNotification('workspace/didChangeConfiguration', { settings: { [section]: settingsNow() } });
          },
          // workspace/configuration of the section answers the server's settings only.
          configuration: async (params, token, next) => {
            const answers = await next(params, token);
            if (!Array.isArray(answers)) return answers;
            return params.items.map((item, index) => (item.section === section ? serverSettingsOf(answers[index]) : answers[index]));
          },
        },
      },
    },
  );
  return made;
}

async function start() {
  client = newClient();
  try {
    await client.start();
  } catch (error) {
    const command = vscode.workspace.getConfiguration(section).get('serverPath');
    vscode.window.showErrorMessage(
      `Zarnet Plus: the language server "${command}" did not start (${error && error.message ? error.message : error}). ` +
        'Install zarnetplus-lsp or set zarnetplus.serverPath in the user settings.',
    );
  }
}

async function stop() {
  const running = client;
  client = undefined;
  try {
    if (running) await running.dispose();
  } catch {
    // A server that never started, or that died, has nothing left to end.
  }
}

// Runs the steps of starting and stopping one after the other, so that two
// quick restarts never leave two servers, and a failed step never stops the next.
function queue(...steps) {
  for (const step of steps) lifecycle = lifecycle.then(step, step);
  return lifecycle;
}

function activate(context) {
  context.subscriptions.push(
    vscode.commands.registerCommand('zarnetplus.restartServer', () => queue(stop, start)),
    vscode.workspace.onDidChangeConfiguration((event) => {
      if (event.affectsConfiguration(`${section}.serverPath`)) queue(stop, start);
    }),
  );
  return queue(start);
}

function deactivate() {
  return queue(stop);
}

module.exports = { activate, deactivate };
