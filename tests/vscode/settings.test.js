// The settings the extension hands the language server: every setting of
// the manifest but serverPath, under its own name, and nothing else.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');

const extensionSource = path.resolve(__dirname, '..', '..', 'editors', 'vscode');
const { section, serverKeys, serverSettings, serverSettingsOf } = require(path.join(extensionSource, 'src', 'settings.js'));
const manifest = require(path.join(extensionSource, 'package.json'));

test('the server settings', async (t) => {
  await t.test('are the settings of the manifest that the extension does not use itself', () => {
    const declared = Object.keys(manifest.contributes.configuration.properties)
      .map((name) => name.slice(`${section}.`.length))
      .filter((key) => key !== 'serverPath')
      .sort();
    assert.deepStrictEqual([...serverKeys].sort(), declared);
    assert.deepStrictEqual(declared, ['diagnostics', 'includeRoots', 'keywords']);
  });

  await t.test('are taken from a lookup or from the whole section, without serverPath', () => {
    const whole = {
      serverPath: '/opt/zarnetplus-lsp',
      diagnostics: { unusedLocal: 'hint' },
      includeRoots: ['/home/me/lib'],
      keywords: ['inc', 'mm.*'],
    };
    const expected = { diagnostics: { unusedLocal: 'hint' }, includeRoots: ['/home/me/lib'], keywords: ['inc', 'mm.*'] };
    assert.deepStrictEqual(serverSettings((key) => whole[key]), expected);
    assert.deepStrictEqual(serverSettingsOf(whole), expected);
    for (const nothing of [null, undefined, 'text', 3]) {
      assert.deepStrictEqual(serverSettingsOf(nothing), { diagnostics: undefined, includeRoots: undefined, keywords: undefined });
    }
  });
});
