// What the extension's tests share: the folders scripts/package hands them
// and a tokenizer for the grammar it made, from vscode-textmate and
// vscode-oniguruma in the extension's own node_modules.
'use strict';
const fs = require('fs');
const path = require('path');
const { createRequire } = require('module');

function given(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: scripts/package runs these tests`);
  return value;
}

// The extension's build folder: its node_modules, dist/ and syntaxes/.
const extensionFolder = () => path.resolve(given('ZP_VSCODE_EXTENSION'));
const extensionRequire = () => createRequire(path.join(extensionFolder(), 'package.json'));

async function loadGrammar() {
  const load = extensionRequire();
  const oniguruma = load('vscode-oniguruma');
  const textmate = load('vscode-textmate');
  const wasm = fs.readFileSync(path.join(path.dirname(load.resolve('vscode-oniguruma')), 'onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const grammarFile = path.join(extensionFolder(), 'syntaxes', 'zarnetplus.tmLanguage.json');
  const registry = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (s) => new oniguruma.OnigString(s),
    }),
    loadGrammar: async (scopeName) =>
      scopeName === 'source.zarnetplus' ? textmate.parseRawGrammar(fs.readFileSync(grammarFile, 'utf8'), grammarFile) : null,
  });
  const grammar = await registry.loadGrammar('source.zarnetplus');
  // Each line's tokens: { start, end, text, scopes }, the state carried from line to line.
  return (lines) => {
    let state = textmate.INITIAL;
    return lines.map((line) => {
      const result = grammar.tokenizeLine(line, state);
      state = result.ruleStack;
      return result.tokens.map((token) => ({
        start: token.startIndex,
        end: token.endIndex,
        text: line.slice(token.startIndex, token.endIndex),
        scopes: token.scopes,
      }));
    });
  };
}

module.exports = { given, extensionFolder, extensionRequire, loadGrammar };
