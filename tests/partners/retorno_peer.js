// Loopback HTTPS peer of the livestock farmer's return-file tests: /certidao.pdf answers a PDF,
// /pagina.pdf an HTML page under a PDF name, /grande.pdf a body past the register's 20 MB cap,
// anything else 404. Arguments: the key and certificate files.
'use strict';
const fs = require('fs');
const https = require('https');

const [keyFile, certFile] = process.argv.slice(2);
const server = https.createServer(
    {key: fs.readFileSync(keyFile), cert: fs.readFileSync(certFile)}, (req, res) => {
      req.resume();
      req.on('end', () => {
        if (req.url === '/certidao.pdf') {
          res.writeHead(200, {'Content-Type': 'application/pdf'});
          res.end('%PDF-1.4\n%%EOF\n');
        } else if (req.url === '/pagina.pdf') {
          res.writeHead(200, {'Content-Type': 'text/html'});
          res.end('<html><body>login</body></html>');
        } else if (req.url === '/grande.pdf') {
          res.writeHead(200, {'Content-Type': 'application/pdf'});
          res.end(Buffer.alloc(21 * 1024 * 1024, 0x25));
        } else {
          res.writeHead(404, {'Content-Type': 'text/plain'});
          res.end('not found');
        }
      });
    });
server.listen(0, '127.0.0.1', () => console.log('LISTENING ' + server.address().port));
