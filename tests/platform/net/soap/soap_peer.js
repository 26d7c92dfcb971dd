// Loopback SOAP peer of the binding tests, served by the npm soap package from a WSDL that
// tools/soapgen.py generated, at the path of its first service's address. Every operation of the WSDL answers its "<operation>Result" with
// "recebido:" and the text of its first parameter. A request whose parameters carry the text
// FAULT is answered with a SOAP fault, one that carries SLOW after three seconds. GET /last
// tells what the last request brought: its SOAPAction header, raw envelope and parsed arguments.
// Started with "echo" after the WSDL, each operation answers with its first argument instead;
// with "retorno", with a result envelope of the cargo-integration service whose Mensagem is
// "recebido:" and the JSON of the arguments.
'use strict';
const fs = require('fs');
const http = require('http');
const soap = require('soap');

const wsdlFile = process.argv[2];
const echo = process.argv[3] === 'echo';
const retorno = process.argv[3] === 'retorno';
const wsdl = fs.readFileSync(wsdlFile, 'utf8');
// Every service of the WSDL, its port and the path of its address; operations of all port
// types answer on every port (their handlers are alike).
const services = [...wsdl.matchAll(
  /<wsdl:service name="([^"]+)"><wsdl:port name="([^"]+)"[^>]*><soap:address location="([^"]+)"/g)]
  .map((m) => ({service: m[1], port: m[2], path: new URL(m[3]).pathname}));
const portTypes = wsdl.slice(wsdl.indexOf('<wsdl:portType'), wsdl.lastIndexOf('</wsdl:portType>'));
const operations = [...portTypes.matchAll(/<wsdl:operation name="([^"]+)"/g)].map((m) => m[1]);

let last = {};
const port = {};
for (const name of operations) {
  port[name] = (args, callback) => {
    last.operation = name;
    last.args = args;
    const text = JSON.stringify(args);
    const first = args && Object.values(args)[0];
    const result = {[name + 'Result']: echo ? first
                    : retorno ? {CodigoMensagem: 200, Mensagem: 'recebido:' + text, Status: true}
                              : 'recebido:' + (typeof first === 'string' ? first : '')};
    if (text.includes('FAULT')) {
      throw {Fault: {faultcode: 'soap:Server', faultstring: 'Empresa não autorizada',
                     detail: {codigo: '403'}, statusCode: 500}};
    }
    if (text.includes('SLOW')) {
      setTimeout(() => callback(result), 3000);
      return;
    }
    return result;
  };
}

const server = http.createServer((req, res) => {
  if (req.url === '/last') {
    res.writeHead(200, {'Content-Type': 'application/json'});
    res.end(JSON.stringify(last));
  } else {
    res.writeHead(404);
    res.end();
  }
});
server.listen(0, '127.0.0.1', () => {
  const soapServices = {};
  for (const s of services) soapServices[s.service] = {[s.port]: port};
  const soapServer = soap.listen(server, {
    path: services[0].path,
    services: soapServices,
    xml: wsdl,
    callback: (err) => {
      if (err) {
        console.error(err);
        process.exit(1);
      }
      console.log('LISTENING ' + server.address().port);
    },
  });
  soapServer.log = (type, data, req) => {
    if (type === 'received') {
      last = {soapAction: req && req.headers ? req.headers.soapaction : undefined, body: data};
    }
  };
});
