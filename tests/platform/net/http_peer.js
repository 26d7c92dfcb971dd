// Loopback HTTP(S) peer of the HTTP client tests. Every request is answered with a JSON echo
// of what arrived (method, path, headers, body); /status/<n> answers with that status,
// /redirect answers 302 towards /elsewhere, and /slow answers after three seconds. With a key
// and certificate file it speaks HTTPS; with a third file, an authority, it also demands a
// client certificate issued by it.
'use strict';
const fs = require('fs');
const http = require('http');
const https = require('https');

const [keyFile, certFile, clientCaFile] = process.argv.slice(2);
const handler = (req, res) => {
  const chunks = [];
  req.on('data', (c) => chunks.push(c));
  req.on('end', () => {
    const echo = JSON.stringify({
      method: req.method,
      path: req.url,
      headers: req.headers,
      body: Buffer.concat(chunks).toString('utf8'),
      client: req.socket.getPeerCertificate ? (req.socket.getPeerCertificate().subject || {}).CN
                                            : undefined,
    });
    const status = /^\/status\/(\d+)$/.exec(req.url);
    const send = () => {
      const headers = {'Content-Type': 'application/json', 'X-Peer': 'orlex-test'};
      if (req.url === '/redirect') headers['Location'] = '/elsewhere';
      res.writeHead(status ? Number(status[1]) : req.url === '/redirect' ? 302 : 200, headers);
      res.end(echo);
    };
    if (req.url === '/slow') setTimeout(send, 3000);
    else send();
  });
};
const tls = () => {
  const options = {key: fs.readFileSync(keyFile), cert: fs.readFileSync(certFile)};
  if (clientCaFile) {
    options.ca = fs.readFileSync(clientCaFile);
    options.requestCert = true;
    options.rejectUnauthorized = true;
  }
  return options;
};
const server = keyFile ? https.createServer(tls(), handler) : http.createServer(handler);
server.listen(0, '127.0.0.1', () => console.log('LISTENING ' + server.address().port));
