// Loopback PSP of the PIX tests, speaking the central bank's PIX API as bank 341 serves it, on
// three HTTPS servers of its own test authority (made by the tests at run time):
//   seguranca  token (/as/token.oauth2) and certificate request and renewal in production; it
//              asks for a client certificate and demands one (issued by the test authority) on
//              the token and renewal paths, not on the request path
//   api        the production API (/pix_recebimentos/v2/...): mutual TLS, a connection without a
//              client certificate of the authority is refused in the handshake
//   portal     the sandbox: token (/api/jwt), certificates and API under /sandboxapi/...; it
//              records whether a client certificate came but never needs one
// Everything behind the token checks "Authorization: Bearer" against the tokens it issued.
// Control paths on the portal: POST /_peer/config merges settings (scenarios below), GET
// /_peer/requests lists what arrived, POST /_peer/reset forgets everything.
// Usage: node psp_peer.js <server key> <server cert> <ca cert> <ca key> <work folder>
// Prints "LISTENING <seguranca> <api> <portal>".
'use strict';
const fs = require('fs');
const https = require('https');
const zlib = require('zlib');
const path = require('path');
const crypto = require('crypto');
const {execFileSync} = require('child_process');

const [keyFile, certFile, caFile, caKeyFile, workDir] = process.argv.slice(2);

const defaults = () => ({
  clientId: 'cliente-pix',
  clientSecret: 'segredo',
  token: 'token-emitido',
  refreshToken: 'refresh-emitido',
  tempToken: '',      // a temporary token also accepted on the certificate request
  expiresIn: 300,
  pixCopiaECola: true,
  locationSemUrl: false,
  gzip: false,        // compress every JSON answer (Content-Encoding: gzip)
  fakeGzip: false,    // say gzip, send plain bytes
  slowMs: 0,          // delay before every answer
  redirects: [],      // {path, status, location, times}
  failures: [],       // {path, method, status, body, times}
  cobStatus: {},      // txid -> status of GET /cob/{txid}
  cobPix: {},         // txid -> received PIX list
});

let config = defaults();
let requests = [];
let issued = new Set();
let locs = new Map();
let cobs = new Map();
let cobvs = new Map();
let nextLoc = 7001;

// --- BR Code of the peer's own (an independent writer: EMV fields and CRC16-CCITT-FALSE).
const field = (id, value) => id + String(value.length).padStart(2, '0') + value;
const crc16 = (text) => {
  let crc = 0xffff;
  for (const byte of Buffer.from(text, 'utf8')) {
    crc ^= byte << 8;
    for (let i = 0; i < 8; i++) crc = crc & 0x8000 ? ((crc << 1) ^ 0x1021) & 0xffff : (crc << 1) & 0xffff;
  }
  return crc.toString(16).toUpperCase().padStart(4, '0');
};
const brcode = (location) => {
  const body = field('00', '01') + field('01', '12') +
      field('26', field('00', 'br.gov.bcb.pix') + field('25', location)) + field('52', '0000') +
      field('53', '986') + field('58', 'BR') + field('59', 'PSP TESTE') + field('60', 'SAO PAULO') +
      field('62', field('05', '***')) + '6304';
  return body + crc16(body);
};

const problem = (status, title, detail, violacoes) => ({
  type: 'https://pix.bcb.gov.br/api/v2/error/' + title.replace(/\W/g, ''),
  title, status, detail, violacoes,
});

const newLocation = (tipoCob) => {
  const id = nextLoc++;
  const loc = {id, location: 'pix.banco.test/qr/v2/' + crypto.randomUUID(), tipoCob,
               criacao: new Date().toISOString()};
  if (config.locationSemUrl) delete loc.location;
  locs.set(String(id), loc);
  return loc;
};

const decimal = /^\d{1,10}\.\d{2}$/;

// Answers one request of the API (the part of the path after the API base).
function api(req, res, rest, body, send) {
  let json = {};
  if (body.length) {
    try { json = JSON.parse(body); } catch (e) {
      return send(400, problem(400, 'Requisição inválida', 'JSON ilegível'));
    }
  }
  let m;
  rest = rest.split('?')[0];
  if (req.method === 'POST' && rest === '/loc') return send(201, newLocation(json.tipoCob || 'cob'));
  if (req.method === 'GET' && (m = /^\/loc\/([^/?]+)$/.exec(rest))) {
    const loc = locs.get(decodeURIComponent(m[1]));
    return loc ? send(200, loc) : send(404, problem(404, 'Location não encontrada', 'id ' + m[1]));
  }
  if ((m = /^\/(cobv?)\/([A-Za-z0-9]{26,35})$/.exec(rest))) {
    const [, kind, txid] = m;
    const store = kind === 'cob' ? cobs : cobvs;
    if (req.method === 'PUT') {
      const violacoes = [];
      if (!json.chave) violacoes.push({razao: 'chave ausente', propriedade: 'cob.chave'});
      if (!json.valor || !decimal.test(String(json.valor.original)))
        violacoes.push({razao: 'valor inválido', propriedade: 'cob.valor.original',
                        valor: json.valor && json.valor.original});
      if (kind === 'cobv' && !(json.calendario && json.calendario.dataDeVencimento))
        violacoes.push({razao: 'vencimento ausente', propriedade: 'cobv.calendario.dataDeVencimento'});
      if (violacoes.length)
        return send(400, problem(400, 'Cobrança inválida', 'A requisição não respeita o schema.', violacoes));
      const loc = newLocation(kind);
      loc.txid = txid;
      const charge = Object.assign({}, json, {
        txid, revisao: 0, status: 'ATIVA',
        loc: {id: loc.id, location: loc.location, tipoCob: kind},
        location: loc.location,
      });
      charge.calendario = Object.assign({criacao: new Date().toISOString()}, json.calendario);
      if (config.pixCopiaECola && loc.location) charge.pixCopiaECola = brcode(loc.location);
      store.set(txid, charge);
      return send(201, charge);
    }
    const charge = store.get(txid);
    if (!charge) return send(404, problem(404, 'Cobrança não encontrada', 'txid ' + txid));
    if (req.method === 'GET') {
      const answer = Object.assign({}, charge, {status: config.cobStatus[txid] || charge.status});
      if (config.cobPix[txid]) answer.pix = config.cobPix[txid];
      return send(200, answer);
    }
    if (req.method === 'PATCH') {
      Object.assign(charge, json);
      charge.revisao += 1;
      return send(200, charge);
    }
  }
  return send(404, problem(404, 'Recurso não encontrado', req.method + ' ' + rest));
}

function bearer(req) {
  const m = /^Bearer (.+)$/.exec(req.headers['authorization'] || '');
  return m ? m[1] : '';
}

function token(req, res, body, send) {
  const form = new URLSearchParams(body);
  if (form.get('grant_type') !== 'client_credentials' || form.get('client_id') !== config.clientId ||
      form.get('client_secret') !== config.clientSecret)
    return send(401, {error: 'invalid_client', error_description: 'credenciais recusadas'});
  issued.add(config.token);
  return send(200, {access_token: config.token, token_type: 'Bearer', expires_in: config.expiresIn,
                    refresh_token: config.refreshToken});
}

function certificate(req, res, body, send) {
  const auth = bearer(req);
  if (!issued.has(auth) && !(config.tempToken && auth === config.tempToken))
    return send(401, problem(401, 'Não autorizado', 'token ausente ou inválido'));
  const csr = path.join(workDir, 'pedido.csr');
  const crt = path.join(workDir, 'emitido.crt');
  fs.writeFileSync(csr, body);
  try {
    execFileSync('openssl', ['x509', '-req', '-in', csr, '-CA', caFile, '-CAkey', caKeyFile,
                             '-CAcreateserial', '-days', '1', '-out', crt], {stdio: 'pipe'});
  } catch (e) {
    return send(400, problem(400, 'CSR inválido', String(e.stderr || e.message)));
  }
  res.writeHead(200, {'Content-Type': 'text/plain'});
  res.end(fs.readFileSync(crt));
}

function handler(server) {
  return (req, res) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      const body = Buffer.concat(chunks).toString('utf8');
      const cert = req.socket.getPeerCertificate();
      const record = {server, method: req.method, path: req.url, headers: req.headers, body,
                      clientCert: cert && cert.subject ? cert.subject.CN : null,
                      authorized: req.socket.authorized};
      const url = req.url;
      if (url.startsWith('/_peer/')) {
        const reply = (o) => { res.writeHead(200, {'Content-Type': 'application/json'}); res.end(JSON.stringify(o)); };
        if (url === '/_peer/config') { Object.assign(config, JSON.parse(body || '{}')); return reply(config); }
        if (url === '/_peer/requests') return reply(requests);
        if (url === '/_peer/reset') {
          config = defaults(); requests = []; issued = new Set(); locs = new Map(); cobs = new Map();
          cobvs = new Map(); return reply({});
        }
      }
      requests.push(record);

      const send = (status, object, extra) => {
        let bytes = Buffer.from(JSON.stringify(object), 'utf8');
        const headers = Object.assign({'Content-Type': status >= 400 ? 'application/problem+json' : 'application/json'}, extra);
        if (config.gzip) { bytes = zlib.gzipSync(bytes); headers['Content-Encoding'] = 'gzip'; }
        else if (config.fakeGzip) headers['Content-Encoding'] = 'gzip';
        const go = () => { res.writeHead(status, headers); res.end(bytes); };
        if (config.slowMs) setTimeout(go, config.slowMs); else go();
      };

      const redirect = config.redirects.find((r) => r.server === server && url === r.path && r.times > 0);
      if (redirect) {
        redirect.times -= 1;
        res.writeHead(redirect.status, {'Location': redirect.location});
        return res.end();
      }
      const failure = config.failures.find((f) => url.startsWith(f.path) && (!f.method || f.method === req.method) && f.times > 0);
      if (failure) {
        failure.times -= 1;
        if (failure.raw !== undefined) {
          res.writeHead(failure.status, {'Content-Type': 'text/plain'});
          return res.end(failure.raw);
        }
        return send(failure.status, failure.body);
      }

      const production = server !== 'portal';
      const needsCert = server === 'seguranca' && !url.startsWith('/seguranca/v1/certificado/solicitacao');
      if (needsCert && !req.socket.authorized)
        return send(401, problem(401, 'Certificado ausente', 'certificado do cliente ausente ou não reconhecido'));
      if (url === (production ? '/as/token.oauth2' : '/api/jwt') && req.method === 'POST')
        return token(req, res, body, send);
      const certBase = production ? '/seguranca/v1/certificado/' : '/sandboxapi/seguranca/v1/certificado/';
      if (url === certBase + 'solicitacao' || url === certBase + 'renovacao')
        return certificate(req, res, body, send);
      const apiBase = production ? '/pix_recebimentos/v2' : '/sandboxapi/pix_recebimentos_ext_v2/v2';
      if (url.startsWith(apiBase + '/') && (server === 'api' || server === 'portal')) {
        if (!issued.has(bearer(req)))
          return send(401, problem(401, 'Não autorizado', 'token ausente, expirado ou inválido'));
        return api(req, res, url.slice(apiBase.length), body, send);
      }
      return send(404, problem(404, 'Recurso não encontrado', req.method + ' ' + url));
    });
  };
}

const tls = (demand) => ({
  key: fs.readFileSync(keyFile), cert: fs.readFileSync(certFile), ca: fs.readFileSync(caFile),
  requestCert: true, rejectUnauthorized: demand,
});
const servers = [
  https.createServer(tls(false), handler('seguranca')),
  https.createServer(tls(true), handler('api')),
  https.createServer(tls(false), handler('portal')),
];
let ready = 0;
for (const s of servers) {
  s.listen(0, '127.0.0.1', () => {
    if (++ready === servers.length)
      console.log('LISTENING ' + servers.map((x) => x.address().port).join(' '));
  });
}
