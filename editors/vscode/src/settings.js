// The settings of the `zarnetplus` section that the language server reads,
// under the names it knows (`format` holds `format.indent`, `.keywordCase`
// and `.spacing`). `serverPath` belongs to the extension alone.

const section = 'zarnetplus';
const serverKeys = ['diagnostics', 'includeRoots', 'driveRoot', 'keywords', 'maxWorkspaceBytes', 'workspaceWaitMs', 'format', 'inlayHints'];

// The server's settings out of `value(key)`, a lookup in the section.
function serverSettings(value) {
  return Object.fromEntries(serverKeys.map((key) => [key, value(key)]));
}

// The server's settings out of a plain object holding the whole section, as
// the client answers `workspace/configuration`; anything but an object
// stands for an empty section.
function serverSettingsOf(sectionValue) {
  const given = sectionValue !== null && typeof sectionValue === 'object' ? sectionValue : {};
  return serverSettings((key) => given[key]);
}

module.exports = { section, serverKeys, serverSettings, serverSettingsOf };
