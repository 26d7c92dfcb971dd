// Loopback peer of the ISO-8859-1 messages: it takes the request's bytes as they came, checks
// that the declaration and the Content-Type name ISO-8859-1, reads the rpc parameter b as
// ISO-8859-1 and answers, in ISO-8859-1 itself, with the number of bytes that b's text took
// (an accented letter is one byte there, two in UTF-8). GET /last tells what it saw.
'use strict';
const http = require('http');

let last = {};
const server = http.createServer((req, res) => {
  if (req.method === 'GET' && req.url === '/last') {
    res.writeHead(200, {'Content-Type': 'application/json'});
    res.end(JSON.stringify(last));
    return;
  }
  const chunks = [];
  req.on('data', (c) => chunks.push(c));
  req.on('end', () => {
    const bytes = Buffer.concat(chunks);
    const text = bytes.toString('latin1');
    const declared = /^<\?xml[^>]*encoding="([^"]+)"/.exec(text);
    const b = /<b[^>]*>([^<]*)<\/b>/.exec(text);
    const start = b ? text.indexOf(b[0]) + b[0].indexOf('>') + 1 : -1;
    const raw = b ? bytes.subarray(start, start + Buffer.byteLength(b[1], 'latin1')) : Buffer.alloc(0);
    last = {
      contentType: req.headers['content-type'],
      declared: declared ? declared[1] : null,
      b: b ? b[1] : null,
      bHex: raw.toString('hex'),
      utf8Sequences: /[\u00c2-\u00f4][\u0080-\u00bf]/.test(text),
    };
    const answer = '<?xml version="1.0" encoding="ISO-8859-1"?>' +
        '<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body>' +
        '<ns:SomarResponse xmlns:ns="urn:orlex-test"><return>' + raw.length + '</return>' +
        '<obs>recebido: ' + (b ? b[1] : '') + '</obs></ns:SomarResponse></s:Body></s:Envelope>';
    res.writeHead(200, {'Content-Type': 'text/xml; charset=ISO-8859-1'});
    res.end(Buffer.from(answer, 'latin1'));
  });
});
server.listen(0, '127.0.0.1', () => console.log('LISTENING ' + server.address().port));
