// A language server that answers `initialize` and writes every message it
// gets, and the answer to its own `workspace/configuration` request, as one
// JSON line each to the file named by its first argument, with its pid.
'use strict';
const fs = require('fs');

const log = process.argv[2];
const record = (entry) => fs.appendFileSync(log, `${JSON.stringify({ pid: process.pid, ...entry })}\n`);

function send(message) {
  const body = Buffer.from(JSON.stringify({ jsonrpc: '2.0', ...message }));
  process.stdout.write(`Content-Length: ${body.length}\r\n\r\n`);
  process.stdout.write(body);
}

// A client gone without `exit` ends the server too.
process.stdin.on('end', () => process.exit(1));

let pending = Buffer.alloc(0);
process.stdin.on('data', (chunk) => {
  pending = Buffer.concat([pending, chunk]);
  for (;;) {
    const headerEnd = pending.indexOf('\r\n\r\n');
    if (headerEnd < 0) return;
    const length = Number(/Content-Length: (\d+)/i.exec(pending.subarray(0, headerEnd).toString())[1]);
    if (pending.length < headerEnd + 4 + length) return;
    const message = JSON.parse(pending.subarray(headerEnd + 4, headerEnd + 4 + length).toString());
    pending = pending.subarray(headerEnd + 4 + length);
    handle(message);
  }
});

function handle(message) {
  if (message.method) record({ method: message.method, params: message.params });
  else record({ answer: message.id, result: message.result });
  if (message.method === 'initialize') send({ id: message.id, result: { capabilities: {} } });
  else if (message.method === 'initialized') send({ id: 'configuration', method: 'workspace/configuration', params: { items: [{ section: 'zarnetplus' }] } });
  else if (message.method === 'shutdown') send({ id: message.id, result: null });
  else if (message.method === 'exit') process.exit(0);
}
