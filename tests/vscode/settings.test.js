// The settings the extension hands the language server: every setting of
// the manifest but serverPath, under its own name, and nothing else.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');

const extensionSource = path.resolve(__dirname, '..', '..', 'editors', 'vscode');
const { section, serverKeys, serverSettings, serverSettingsOf } = require(path.join(extensionSource, 'src', 'settings.js'));
const manifest = require(path.join(extensionSource, 'package.json'));

test('the server settings', async (t) => {
  await t.test('are the settings of the manifest that the extension does not use itself', () => {
    // zarnetplus.format.indent and its siblings reach the server as the one object `format`.
    const declared = [...new Set(Object.keys(manifest.contributes.configuration.properties)
      .map((name) => name.slice(`${section}.`.length).split('.')[0]))]
      .filter((key) => key !== 'serverPath')
      .sort();
    assert.deepStrictEqual([...serverKeys].sort(), declared);
    assert.deepStrictEqual(declared, ['diagnostics', 'driveRoot', 'format', 'includeRoots', 'inlayHints', 'keywords', 'maxWorkspaceBytes', 'workspaceWaitMs']);
    const format = Object.keys(manifest.contributes.configuration.properties).filter((name) => name.startsWith(`${section}.format.`));
    assert.deepStrictEqual(format.sort(), ['zarnetplus.format.indent', 'zarnetplus.format.keywordCase', 'zarnetplus.format.spacing']);
  });

  await t.test('offer the severities and keys of the server, as its guide lists them', () => {
    const guide = fs.readFileSync(path.join(__dirname, '..', '..', 'docs', 'language-server.md'), 'utf8');
    const table = guide.slice(guide.indexOf('## Diagnostics and their severities'));
    const rows = [...table.matchAll(/^\| `(\w+)` \|.*\| `(\w+)` \|$/gm)].map(([, key, severity]) => [key, severity]);
    const offered = manifest.contributes.configuration.properties['zarnetplus.diagnostics'].properties;
    assert.deepStrictEqual(Object.keys(offered).sort(), rows.map(([key]) => key).sort());
    for (const [key, severity] of rows) {
      assert.ok(offered[key].enum.includes(severity), `${key}: ${severity}`);
      assert.ok(offered[key].description.endsWith(`(default: ${severity}).`), `${key}: ${offered[key].description}`);
    }
    const severities = [...table.matchAll(/`"(\w+)"`/g)].map(([, name]) => name);
    for (const key of Object.keys(offered)) assert.deepStrictEqual(offered[key].enum, severities);
  });

  await t.test('are taken from a lookup or from the whole section, without serverPath', () => {
    const whole = {
      serverPath: '/opt/zarnetplus-lsp',
      diagnostics: { unusedLocal: 'hint' },
      includeRoots: ['/home/me/lib'],
      driveRoot: '../card',
      keywords: ['inc', 'mm.*'],
      maxWorkspaceBytes: 1000000,
      workspaceWaitMs: 2000,
      format: { indent: 4, keywordCase: 'upper' },
      inlayHints: false,
    };
    const expected = {
      diagnostics: { unusedLocal: 'hint' },
      includeRoots: ['/home/me/lib'],
      driveRoot: '../card',
      keywords: ['inc', 'mm.*'],
      maxWorkspaceBytes: 1000000,
      workspaceWaitMs: 2000,
      format: { indent: 4, keywordCase: 'upper' },
      inlayHints: false,
    };
    assert.deepStrictEqual(serverSettings((key) => whole[key]), expected);
    assert.deepStrictEqual(serverSettingsOf(whole), expected);
    for (const nothing of [null, undefined, 'text', 3]) {
      assert.deepStrictEqual(serverSettingsOf(nothing), {
        diagnostics: undefined,
        includeRoots: undefined,
        driveRoot: undefined,
        keywords: undefined,
        maxWorkspaceBytes: undefined,
        workspaceWaitMs: undefined,
        format: undefined,
        inlayHints: undefined,
      });
    }
  });
});
