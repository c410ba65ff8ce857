// The .vsix scripts/package made: its files (the bundle, not node_modules),
// its manifest, its grammar and its licence.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { given, extensionFolder, extensionRequire } = require('./support');

const projectRoot = path.resolve(__dirname, '..', '..');
const vsix = () => given('ZP_VSIX');
const member = (name) => execFileSync('unzip', ['-p', vsix(), name]);
const members = () =>
  execFileSync('unzip', ['-Z1', vsix()], { encoding: 'utf8' }).split('\n').filter(Boolean).sort();

test('the .vsix', async (t) => {
  const manifest = JSON.parse(member('extension/package.json'));

  await t.test('holds only what runs: the bundle, the grammar, the manifest, README and licence', () => {
    assert.deepStrictEqual(members(), [
      '[Content_Types].xml',
      'extension.vsixmanifest',
      'extension/LICENSE.txt',
      'extension/README.md',
      'extension/dist/extension.js',
      'extension/language-configuration.json',
      'extension/package.json',
      'extension/syntaxes/zarnetplus.tmLanguage.json',
    ]);
  });

  await t.test('has the manifest fields VS Code and its marketplace read', () => {
    assert.strictEqual(manifest.name, 'zarnetplus');
    assert.strictEqual(manifest.version, given('ZP_VERSION'));
    assert.strictEqual(manifest.license, 'MIT');
    assert.match(manifest.repository.url, /^https:\/\//);
    assert.strictEqual(manifest.main, './dist/extension.js');
    const language = manifest.contributes.languages.find((entry) => entry.id === 'zarnetplus');
    // Upper-case names are common on the devices; .inc is left to
    // files.associations: other languages use it too.
    assert.deepStrictEqual(language.extensions, ['.bas', '.BAS']);
    assert.deepStrictEqual(manifest.contributes.grammars, [
      { language: 'zarnetplus', scopeName: 'source.zarnetplus', path: './syntaxes/zarnetplus.tmLanguage.json' },
    ]);
    const settings = manifest.contributes.configuration.properties;
    assert.strictEqual(settings['zarnetplus.serverPath'].scope, 'machine');
    const restart = manifest.contributes.commands.find((command) => command.command === 'zarnetplus.restartServer');
    assert.strictEqual(`${restart.category}: ${restart.title}`, 'Zarnet Plus: Restart Language Server');
    assert.deepStrictEqual(manifest.dependencies || {}, {}, 'the client is bundled; nothing is installed beside it');
  });

  await t.test('comments and closes strings with the dialect table\'s comment mark and quote', () => {
    const rules = JSON.parse(fs.readFileSync(given('ZP_RULES'), 'utf8'));
    const configuration = JSON.parse(member('extension/language-configuration.json'));
    assert.strictEqual(configuration.comments.lineComment, rules.commentMark);
    assert.ok(configuration.autoClosingPairs.some((pair) => pair.open === rules.stringQuote && pair.close === rules.stringQuote));
  });

  await t.test('asks for the VS Code version its language client needs', () => {
    const client = JSON.parse(fs.readFileSync(extensionRequire().resolve('vscode-languageclient/package.json'), 'utf8'));
    assert.strictEqual(manifest.engines.vscode, client.engines.vscode);
  });

  await t.test('is built by packages that all run on Debian 12\'s Node.js 18', () => {
    const semver = extensionRequire()('semver');
    const lock = JSON.parse(fs.readFileSync(path.join(projectRoot, 'editors', 'vscode', 'package-lock.json'), 'utf8'));
    const vsce = lock.packages['node_modules/@vscode/vsce'];
    assert.ok(vsce, 'the lock pins @vscode/vsce');
    const refusing = Object.entries(lock.packages)
      .filter(([, entry]) => entry.engines && entry.engines.node && !semver.satisfies('18.20.4', entry.engines.node))
      .map(([name, entry]) => `${name} ${entry.version} (node ${entry.engines.node})`);
    assert.deepStrictEqual(refusing, []);
  });

  await t.test('ships the grammar that was tested and the project licence', () => {
    const built = fs.readFileSync(path.join(extensionFolder(), 'syntaxes', 'zarnetplus.tmLanguage.json'));
    assert.ok(member('extension/syntaxes/zarnetplus.tmLanguage.json').equals(built));
    const licence = fs.readFileSync(path.join(projectRoot, 'LICENSE'));
    assert.match(licence.toString(), /^MIT License\n\nCopyright \(c\) \d{4} Zarnet Plus contributors\n/);
    assert.ok(member('extension/LICENSE.txt').equals(licence));
  });

  await t.test('runs its bundle with nothing but VS Code and Node.js itself', () => {
    const folder = fs.mkdtempSync(path.join(require('os').tmpdir(), 'zp-vsix-'));
    try {
      const bundle = path.join(folder, 'extension.js');
      fs.writeFileSync(bundle, member('extension/dist/extension.js'));
      // Every require the bundle makes, with a stand-in for the vscode module.
      const probe = `
        const Module = require('module');
        const asked = new Set();
        const load = Module._load;
        Module._load = function (request, parent, isMain) {
          if (parent && parent.filename === ${JSON.stringify(bundle)}) asked.add(request);
          if (request === 'vscode') return new Proxy({}, { get: () => new Proxy(function () {}, { get: () => ({}) }) });
          return load.call(this, request, parent, isMain);
        };
        const extension = require(${JSON.stringify(bundle)});
        console.log(JSON.stringify({ exports: Object.keys(extension).sort(), asked: [...asked] }));`;
      const result = JSON.parse(execFileSync(process.execPath, ['-e', probe], { cwd: folder, encoding: 'utf8' }));
      assert.deepStrictEqual(result.exports, ['activate', 'deactivate']);
      const builtins = new Set(require('module').builtinModules);
      const outside = result.asked.filter((name) => name !== 'vscode' && !builtins.has(name.replace(/^node:/, '')));
      assert.deepStrictEqual(outside, []);
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  });
});
