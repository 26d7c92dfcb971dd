// Loopback peer of the suite's postal-code service, from its description: it reads the WSDL
// given as its argument for the interface's namespace, SOAP actions and the postal-code
// structure, and answers ConsultaCep and ConsultaEndereco at the SOAP endpoint's path in the
// service's rpc style, each address a SOAP-encoded CepStruct of an array. Codes: 86010000 one
// address in Londrina, 01001000 one in São Paulo, 00000000 none, 99999999 a SOAP fault. The
// address search answers 40 addresses, cut at the limit asked for. GET /last tells what the
// last call brought.
'use strict';
const fs = require('fs');
const http = require('http');

const wsdl = fs.readFileSync(process.argv[2], 'utf8');
const ns = /targetNamespace="(urn:U_ZAZ-ISDMCep)"/.exec(wsdl) ? 'urn:U_ZAZ-ISDMCep' : null;
const fields = ['cod_munic', 'cep', 'endereco', 'uf', 'nome_munic', 'bairro'];
const actions = new Set([...wsdl.matchAll(/soapAction="([^"]+)"/g)].map((m) => m[1]));

const enderecos = {
  '86010000': [{cod_munic: '4113700', cep: '86010000', endereco: 'AV HIGIENOPOLIS', uf: 'PR',
                nome_munic: 'LONDRINA', bairro: 'CENTRO'}],
  '01001000': [{cod_munic: '3550308', cep: '01001000', endereco: 'PRAÇA DA SÉ', uf: 'SP',
                nome_munic: 'SÃO PAULO', bairro: 'SÉ'}],
  '00000000': [],
};
const esc = (s) => String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
const array = (items) =>
  `<return xsi:type="SOAP-ENC:Array" SOAP-ENC:arrayType="aws:CepStruct[${items.length}]">` +
  items.map((e) => '<item xsi:type="aws:CepStruct">' +
    fields.map((f) => `<${f} xsi:type="xsd:string">${esc(e[f])}</${f}>`).join('') + '</item>').join('') +
  '</return>';
const envelope = (op, inner) =>
  '<?xml version="1.0" encoding="utf-8"?><SOAP-ENV:Envelope' +
  ' xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/"' +
  ' xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/"' +
  ' xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"' +
  ' xmlns:aws="urn:ActionWebService"' +
  ' SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><SOAP-ENV:Body>' +
  `<NS1:${op}Response xmlns:NS1="${ns}">${inner}</NS1:${op}Response></SOAP-ENV:Body></SOAP-ENV:Envelope>`;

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
    const text = Buffer.concat(chunks).toString('utf8');
    const op = /<(?:\w+:)?(ConsultaCep|ConsultaEndereco)[ >]/.exec(text);
    const params = {};
    for (const m of text.matchAll(/<(\w+)( [^>]*)?>([^<]*)<\/\1>/g)) params[m[1]] = m[3];
    const action = (req.headers.soapaction || '').replace(/"/g, '');
    last = {path: req.url, soapAction: action, params, known: actions.has(action)};
    if (!op || req.url !== '/WS/ConsultaCepWS.dll/soap/ISDMCep' || !actions.has(action)) {
      res.writeHead(500, {'Content-Type': 'text/plain'});
      res.end('unknown operation');
      return;
    }
    res.writeHead(op[1] === 'ConsultaCep' && params.cep === '99999999' ? 500 : 200,
                  {'Content-Type': 'text/xml; charset=utf-8'});
    if (op[1] === 'ConsultaCep' && params.cep === '99999999') {
      res.end('<?xml version="1.0"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/">' +
              '<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>' +
              '<faultstring>Base de CEP indisponível</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>');
      return;
    }
    if (op[1] === 'ConsultaCep') {
      res.end(envelope('ConsultaCep', array(enderecos[params.cep] || [])));
      return;
    }
    const lista = [];
    for (let i = 0; i < 40; ++i)
      lista.push({cod_munic: '4113700', cep: String(86010000 + i * 10), endereco: `${params.endereco} ${i + 1}`,
                  uf: params.uf, nome_munic: params.nome_munic, bairro: params.bairro});
    res.end(envelope('ConsultaEndereco', array(lista.slice(0, Number(params.limit)))));
  });
});
server.listen(0, '127.0.0.1', () => console.log('LISTENING ' + server.address().port));
