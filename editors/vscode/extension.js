// Starts zarnetplus-lsp for the documents of the zarnetplus language.
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

function activate(context) {
  const settings = vscode.workspace.getConfiguration('zarnetplus');
  const command = settings.get('serverPath', 'zarnetplus-lsp');
  client = new LanguageClient(
    'zarnetplus',
    'Zarnet Plus',
    { run: { command }, debug: { command } },
    {
      documentSelector: [{ language: 'zarnetplus' }],
      initializationOptions: { diagnostics: settings.get('diagnostics', {}) },
    },
  );
  context.subscriptions.push(client);
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
