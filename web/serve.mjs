// A small static server for the browser build: `node web/serve.mjs FOLDER [PORT]` serves
// FOLDER on 127.0.0.1 (PORT 0 or none: a free one) and prints the address.
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
};

export function serve(folder, port = 0) {
  const root = resolve(folder);
  const server = createServer((request, response) => {
    let size = -1;
    let file = '';
    try {
      const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
      file = normalize(join(root, path === '/' ? '/trunkline.html' : path));
      // Only files inside the folder: no way out through "..".
      if (file.startsWith(root + sep)) size = statSync(file).isFile() ? statSync(file).size : -1;
    } catch { /* a broken address, or no such file */ }
    if (size < 0) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found\n');
      return;
    }
    response.writeHead(200, {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Content-Length': size,
      'Cache-Control': 'no-cache',
    });
    createReadStream(file).pipe(response);
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const server = await serve(process.argv[2] || 'build-web', Number(process.argv[3] || 0));
  console.log(`Serving on http://127.0.0.1:${server.address().port}/trunkline.html (Ctrl-C stops)`);
}
