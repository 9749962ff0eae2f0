// `dotloom serve` over real HTTP: what a browser and a hostile client see.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import net from 'node:net';
import { after, before, test } from 'node:test';
import { serveCommand, startServer, webRoot } from './harness.mjs';

let server;
before(async () => { server = await startServer(); });
after(async () => { await server?.close(); });

// Sends raw bytes, so that paths reach the server exactly as written.
function raw(text) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(server.port, '127.0.0.1', () => socket.end(text));
    let data = '';
    socket.on('data', (chunk) => { data += chunk; });
    socket.on('end', () => resolve(data));
    socket.on('error', reject);
  });
}
const status = (response) => Number(response.split(' ')[1]);

test('serves the page and the module with the types a browser needs', async () => {
  for (const [path, type] of [
    ['/', 'text/html; charset=utf-8'],
    ['/app.js', 'text/javascript; charset=utf-8'],
    ['/style.css', 'text/css; charset=utf-8'],
    ['/dotloom.wasm', 'application/wasm'],
    ['/icon.svg', 'image/svg+xml'],
  ]) {
    const response = await fetch(new URL(path, server.url));
    assert.equal(response.status, 200, path);
    assert.equal(response.headers.get('content-type'), type, path);
  }
  const wasm = await (await fetch(new URL('/dotloom.wasm', server.url))).arrayBuffer();
  assert.ok(WebAssembly.validate(wasm));
});

test('answers only GET and HEAD, and nothing outside the folder', async () => {
  for (const method of ['POST', 'PUT', 'DELETE']) {
    const response = await fetch(new URL('/index.html', server.url), { method });
    assert.equal(response.status, 405, method);
    assert.equal(response.headers.get('allow'), 'GET, HEAD');
  }
  const head = await fetch(new URL('/app.js', server.url), { method: 'HEAD' });
  assert.equal(head.status, 200);
  assert.ok(Number(head.headers.get('content-length')) > 0);
  for (const path of ['/../CMakeCache.txt', '/%2e%2e/CMakeCache.txt', '/..%2fCMakeCache.txt',
    `/${webRoot}/../CMakeCache.txt`, '/%2e%2e%2f%2e%2e%2f%2e%2e%2fetc/passwd']) {
    const response = await raw(`GET ${path} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n`);
    assert.equal(status(response), 404, path);
  }
  assert.equal(status(await raw(`GET /${'a'.repeat(9000)} HTTP/1.1\r\nHost: x\r\n\r\n`)), 414);
  assert.equal(status(await raw(`GET / HTTP/1.1\r\nHost: x\r\nX: ${'b'.repeat(20000)}\r\n\r\n`)), 431);
});

test('a taken port is one clear line and exit code 1', () => {
  const [command, args] = serveCommand(['--port', String(server.port), '--root', webRoot]);
  const result = spawnSync(command, args, { encoding: 'utf8', timeout: 5000 });
  assert.equal(result.status, 1);
  assert.equal(result.stderr, `dotloom serve: port ${server.port} on 127.0.0.1 is already in use\n`);
});
