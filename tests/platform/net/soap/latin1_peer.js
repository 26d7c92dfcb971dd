// Loopback peer of the ISO-8859-1 messages: it takes the request's bytes as they came, reads
// each rpc parameter's text as ISO-8859-1 (its bytes kept in hex) and answers, in ISO-8859-1
// itself, with the number of bytes that the last parameter's text took (an accented letter is
// one byte there, two in UTF-8). GET /last tells what it saw: the Content-Type, the charset the
// declaration names, each parameter's text, bytes and xsi:type, and whether any UTF-8 sequence
// stood in the message.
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
    const params = {};
    const hex = {};
    const types = {};
    let lastBytes = 0;
    for (const m of text.matchAll(/<(\w+)( [^>]*)?>([^<]*)<\/\1>/g)) {
      const start = m.index + m[0].indexOf('>') + 1;
      const raw = bytes.subarray(start, start + Buffer.byteLength(m[3], 'latin1'));
      params[m[1]] = m[3];
      hex[m[1]] = raw.toString('hex');
      const type = / xsi:type="([^"]+)"/.exec(m[2] || '');
      types[m[1]] = type ? type[1] : null;
      lastBytes = raw.length;
    }
    last = {
      contentType: req.headers['content-type'],
      soapAction: req.headers.soapaction,
      declared: declared ? declared[1] : null,
      params, hex, types,
      utf8Sequences: /[\u00c2-\u00f4][\u0080-\u00bf]/.test(text),
    };
    const answer = '<?xml version="1.0" encoding="ISO-8859-1"?>' +
        '<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body>' +
        '<ns:Response xmlns:ns="urn:orlex-test"><return>' + lastBytes + '</return>' +
        '<obs>recebido: Poupança</obs></ns:Response></s:Body></s:Envelope>';
    res.writeHead(200, {'Content-Type': 'text/xml; charset=ISO-8859-1'});
    res.end(Buffer.from(answer, 'latin1'));
  });
});
server.listen(0, '127.0.0.1', () => console.log('LISTENING ' + server.address().port));
