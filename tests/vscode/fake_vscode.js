// A stand-in for the vscode module, with just enough of the editor for the
// extension and its language client to start a server, hand it the
// settings and restart it. The settings live in `settings`; a test changes
// them with `changeSettings`, which tells the listeners as VS Code does.
'use strict';

class Disposable {
  constructor(onDispose) {
    this.onDispose = onDispose;
  }
  static from(...items) {
    return new Disposable(() => items.forEach((item) => item && item.dispose && item.dispose()));
  }
  dispose() {
    if (this.onDispose) this.onDispose();
    this.onDispose = undefined;
  }
}

class EventEmitter {
  constructor() {
    this.listeners = new Set();
    this.event = (listener, thisArg) => {
      const bound = thisArg ? listener.bind(thisArg) : listener;
      this.listeners.add(bound);
      return new Disposable(() => this.listeners.delete(bound));
    };
  }
  fire(value) {
    [...this.listeners].forEach((listener) => listener(value));
  }
  dispose() {
    this.listeners.clear();
  }
}

class Uri {
  constructor(scheme, path) {
    this.scheme = scheme;
    this.path = path;
    this.fsPath = path;
    this.authority = '';
    this.query = '';
    this.fragment = '';
  }
  static file(path) {
    return new Uri('file', path);
  }
  static parse(text) {
    const match = /^([a-z][a-z0-9+.-]*):(?:\/\/[^/]*)?(.*)$/i.exec(text);
    return match ? new Uri(match[1], decodeURIComponent(match[2])) : new Uri('file', text);
  }
  toString() {
    return `${this.scheme}://${encodeURI(this.path)}`;
  }
  with(change) {
    return new Uri(change.scheme || this.scheme, change.path || this.path);
  }
}

class CancellationTokenSource {
  constructor() {
    const emitter = new EventEmitter();
    this.token = { isCancellationRequested: false, onCancellationRequested: emitter.event };
    this.emitter = emitter;
  }
  cancel() {
    this.token.isCancellationRequested = true;
    this.emitter.fire();
  }
  dispose() {}
}

const noop = () => new Disposable();
// Anything the client may touch that these tests do not need: callable,
// constructible, and giving more of the same for any property.
function anything() {
  return new Proxy(function () {}, {
    get: (target, key) => (key === 'then' ? undefined : key === Symbol.toPrimitive ? () => '' : anything()),
    apply: () => new Disposable(),
    construct: () => anything(),
  });
}
function withFallback(known) {
  return new Proxy(known, { get: (target, key) => (key in target ? target[key] : anything()) });
}

const settings = {};
const commands = new Map();
const errors = [];
const configurationChanged = new EventEmitter();

// A key names one setting, or a section whose settings come as one object,
// nested at their dots as VS Code nests them (zarnetplus.format.indent is
// the member indent of format).
function settingValue(name) {
  if (settings[name] !== undefined) return settings[name];
  const inside = Object.keys(settings).filter((key) => key.startsWith(`${name}.`));
  if (inside.length === 0) return undefined;
  const value = {};
  for (const key of inside) {
    const path = key.slice(name.length + 1).split('.');
    let at = value;
    for (const part of path.slice(0, -1)) at = at[part] ??= {};
    at[path[path.length - 1]] = settings[key];
  }
  return value;
}

function configuration(section) {
  return {
    get: (key, fallback) => {
      const value = settingValue(section ? `${section}.${key}` : key);
      return value === undefined ? fallback : JSON.parse(JSON.stringify(value));
    },
    has: (key) => settingValue(section ? `${section}.${key}` : key) !== undefined,
  };
}

function changeSettings(changed) {
  Object.assign(settings, changed);
  const names = Object.keys(changed);
  configurationChanged.fire({
    affectsConfiguration: (section) => names.some((name) => name === section || name.startsWith(`${section}.`)),
  });
}

const outputChannel = () =>
  withFallback({ append() {}, appendLine() {}, clear() {}, show() {}, hide() {}, dispose() {}, replace() {}, name: 'Zarnet Plus' });

module.exports = withFallback({
  version: '1.82.0',
  Disposable,
  EventEmitter,
  Uri,
  CancellationTokenSource,
  CancellationError: class CancellationError extends Error {},
  ProgressLocation: { Window: 10, Notification: 15, SourceControl: 1 },
  env: withFallback({ language: 'en', appName: 'fake', openExternal: async () => true }),
  workspace: withFallback({
    workspaceFolders: undefined,
    textDocuments: [],
    getConfiguration: configuration,
    onDidChangeConfiguration: configurationChanged.event,
    onDidOpenTextDocument: noop,
    onDidCloseTextDocument: noop,
    onDidChangeTextDocument: noop,
    onDidSaveTextDocument: noop,
    onWillSaveTextDocument: noop,
    onDidChangeWorkspaceFolders: noop,
    createFileSystemWatcher: () => withFallback({ dispose() {}, onDidCreate: noop, onDidChange: noop, onDidDelete: noop }),
  }),
  window: withFallback({
    activeTextEditor: undefined,
    visibleTextEditors: [],
    tabGroups: withFallback({ all: [], onDidChangeTabs: noop }),
    createOutputChannel: outputChannel,
    onDidChangeActiveTextEditor: noop,
    onDidChangeVisibleTextEditors: noop,
    showErrorMessage: async (message) => {
      errors.push(message);
      return undefined;
    },
    showWarningMessage: async () => undefined,
    showInformationMessage: async () => undefined,
  }),
  commands: withFallback({
    registerCommand: (name, handler) => {
      commands.set(name, handler);
      return new Disposable(() => commands.delete(name));
    },
    executeCommand: async (name, ...args) => (commands.has(name) ? commands.get(name)(...args) : undefined),
  }),
  languages: withFallback({
    match: () => 0,
    createDiagnosticCollection: () =>
      withFallback({ set() {}, delete() {}, clear() {}, dispose() {}, forEach() {}, get: () => [], has: () => false }),
  }),
  // For the tests:
  fake: { settings, commands, errors, changeSettings },
});
