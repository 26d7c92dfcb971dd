// Loopback boleto-registration service of the registration client's tests, written from the
// service's contract as the client reads it: JSON over HTTPS under "/api/v1", the caller
// identified by the headers "cnpj-sh", "token-sh" and "cnpj-cedente".
//   registro   POST /api/v1/boletos/lote (inclusion of an array of boletos), GET
//              /api/v1/boletos?IdIntegracao=a,b (status), POST /api/v1/boletos/descarta/lote
//              (discard of an array of ids), POST /api/v1/boletos/impressao/lote (print
//              request {"TipoImpressao", "Boletos"}: a protocol)
//   documento  GET /api/v1/boletos/impressao/lote/<protocol> (the PDF of a print request)
//   outro      another origin, for redirects: records what arrives and answers as registro
//   texto      plain http, for a redirect that would leave https
// Inclusion: a boleto without CedenteContaNumero, CedenteContaCodigoBanco or
// CedenteConvenioNumero is refused with 400; a bank code that is not three digits with 403; a
// nosso número already registered for the bank and account fails ("_falha") naming the
// existing boleto's id; otherwise it is kept in the situation "situacao" of the settings.
// Control paths on registro: POST /_peer/config merges settings, GET /_peer/requests lists what
// arrived, POST /_peer/reset forgets everything, GET /_peer/boletos lists the kept boletos.
// Usage: node plugboleto_peer.js <server key> <server cert>
// Prints "LISTENING <registro> <documento> <outro> <texto>".
'use strict';
const fs = require('fs');
const http = require('http');
const https = require('https');
const crypto = require('crypto');

const [keyFile, certFile] = process.argv.slice(2);

const defaults = () => ({
  cnpjSh: '', tokenSh: '',
  situacao: 'EMITIDO',   // situation of a boleto just included
  situacoes: {},         // id -> situation
  motivos: {},           // id -> reason of a failure
  impressaoFalha: false, // a print request answers FALHA
  processando: false,    // a print request answers PROCESSANDO
  pdfPronto: true,       // false: the download answers that the PDF is still being made
  slowMs: {},            // path prefix -> delay before the answer
  huge: {},              // path prefix -> bytes of an oversized answer
  malformed: [],         // path prefixes answered with a body that is not JSON
  redirects: [],         // {path, method, status, to: 'texto'|'outro'}
  failures: [],          // {path, method, status, body}
});

let config = defaults();
let requests = [];
let boletos = new Map();   // id -> {boleto, situacao}
let protocolos = new Map();
let ports = {};
let next = 1;

const newId = () => 'PB' + String(next++).padStart(4, '0') + crypto.randomBytes(3).toString('hex');

const send = (res, status, body, type = 'application/json; charset=utf-8') => {
  const bytes = Buffer.isBuffer(body) ? body : Buffer.from(typeof body === 'string' ? body : JSON.stringify(body), 'utf8');
  res.writeHead(status, {'Content-Type': type, 'Content-Length': bytes.length});
  res.end(bytes);
};

// A PDF of one page that names the boletos (a small, well-formed file).
const pdfOf = (ids) => {
  const text = ids.map((id) => {
    const b = boletos.get(id);
    return 'Boleto ' + id + ' nosso numero ' + (b ? b.boleto.TituloNossoNumero : '?');
  }).join(' / ').replace(/[()\\]/g, '');
  const stream = 'BT /F1 10 Tf 40 800 Td (' + text + ') Tj ET';
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>',
    '<< /Length ' + stream.length + ' >>\nstream\n' + stream + '\nendstream',
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
  ];
  let out = '%PDF-1.4\n';
  const offsets = [];
  objects.forEach((o, i) => { offsets.push(out.length); out += (i + 1) + ' 0 obj\n' + o + '\nendobj\n'; });
  const xref = out.length;
  out += 'xref\n0 ' + (objects.length + 1) + '\n0000000000 65535 f \n';
  offsets.forEach((o) => { out += String(o).padStart(10, '0') + ' 00000 n \n'; });
  out += 'trailer\n<< /Size ' + (objects.length + 1) + ' /Root 1 0 R >>\nstartxref\n' + xref + '\n%%EOF\n';
  return Buffer.from(out, 'latin1');
};

const identified = (req) =>
  req.headers['cnpj-sh'] === config.cnpjSh && req.headers['token-sh'] === config.tokenSh &&
  req.headers['cnpj-cedente'] !== undefined;

const incluir = (lista) => {
  const sucesso = [], falha = [];
  for (const b of lista) {
    for (const campo of ['CedenteContaNumero', 'CedenteContaCodigoBanco', 'CedenteConvenioNumero'])
      if (typeof b[campo] !== 'string' || b[campo].trim() === '')
        return [400, {_status: 'erro', _mensagem: 'Campo obrigatório: ' + campo}];
    if (!/^\d{3}$/.test(b.CedenteContaCodigoBanco))
      return [403, {_status: 'erro', _mensagem: 'Banco inválido'}];
    const igual = [...boletos.entries()].find(([, k]) =>
      k.boleto.CedenteContaCodigoBanco === b.CedenteContaCodigoBanco &&
      k.boleto.CedenteContaNumero === b.CedenteContaNumero &&
      k.boleto.TituloNossoNumero === b.TituloNossoNumero && k.situacao !== 'DESCARTADO');
    if (igual) {
      falha.push({_erro: {erros: {TituloNossoNumero: 'Já existe um boleto com o nosso número ' + b.TituloNossoNumero}},
                  _dados: {idintegracao: igual[0]}});
      continue;
    }
    if (typeof b.TituloValor !== 'string' || !/^\d{1,3}(\.\d{3})*,\d{2}$/.test(b.TituloValor)) {
      falha.push({_erro: {erros: {TituloValor: 'Valor inválido: ' + b.TituloValor}}, _dados: {}});
      continue;
    }
    const id = newId();
    boletos.set(id, {boleto: b, situacao: config.situacao});
    sucesso.push({idintegracao: id, situacao: 'SALVO', TituloNossoNumero: b.TituloNossoNumero});
  }
  return [200, {_status: 'sucesso', _dados: {_sucesso: sucesso, _falha: falha}}];
};

const situacao = (id) => config.situacoes[id] || boletos.get(id).situacao;

const api = (servidor, req, res, corpo) => {
  const url = new URL(req.url, 'https://127.0.0.1');
  const path = url.pathname;
  if (!identified(req)) return send(res, 401, {_status: 'erro', _mensagem: 'Não autorizado'});
  let json;
  if (req.method === 'POST') {
    try { json = JSON.parse(corpo.toString('utf8')); } catch (e) {
      return send(res, 400, {_status: 'erro', _mensagem: 'JSON inválido'});
    }
  }
  if (servidor !== 'documento' && path === '/api/v1/boletos/lote' && req.method === 'POST') {
    if (!Array.isArray(json)) return send(res, 400, {_status: 'erro', _mensagem: 'Esperada uma lista'});
    const [status, body] = incluir(json);
    return send(res, status, body);
  }
  if (servidor !== 'documento' && path === '/api/v1/boletos' && req.method === 'GET') {
    const pedido = url.searchParams.get('IdIntegracao') || url.searchParams.get('idIntegracao') || '';
    const dados = pedido.split(',').filter((id) => boletos.has(id)).map((id) => {
      const d = {idintegracao: id, situacao: situacao(id), TituloNossoNumero: boletos.get(id).boleto.TituloNossoNumero};
      if (config.motivos[id]) d.motivo = config.motivos[id];
      return d;
    });
    return send(res, 200, {_status: 'sucesso', _dados: dados});
  }
  if (servidor !== 'documento' && path === '/api/v1/boletos/descarta/lote' && req.method === 'POST') {
    if (!Array.isArray(json)) return send(res, 400, {_status: 'erro', _mensagem: 'Esperada uma lista'});
    const sucesso = [], falha = [];
    for (const id of json) {
      if (boletos.has(id)) { boletos.get(id).situacao = 'DESCARTADO'; sucesso.push({idintegracao: id}); }
      else falha.push({idintegracao: id, _erro: 'Boleto não encontrado'});
    }
    return send(res, 200, {_status: 'sucesso', _dados: {_sucesso: sucesso, _falha: falha}});
  }
  if (servidor !== 'documento' && path === '/api/v1/boletos/impressao/lote' && req.method === 'POST') {
    if (!json || !Array.isArray(json.Boletos)) return send(res, 400, {_status: 'erro', _mensagem: 'Boletos ausentes'});
    if (config.impressaoFalha || json.Boletos.some((id) => boletos.has(id) && situacao(id) === 'FALHA'))
      return send(res, 200, {_status: 'erro', _mensagem: 'Boleto em situação FALHA', _dados: {situacao: 'FALHA'}});
    const protocolo = 'PR' + crypto.randomBytes(6).toString('hex');
    protocolos.set(protocolo, json.Boletos.filter((id) => boletos.has(id)));
    const dados = {protocolo};
    if (config.processando) dados.situacao = 'PROCESSANDO';
    return send(res, 200, {_status: 'sucesso', _dados: dados});
  }
  if (servidor === 'documento' && path.startsWith('/api/v1/boletos/impressao/lote/') && req.method === 'GET') {
    const protocolo = decodeURIComponent(path.substring('/api/v1/boletos/impressao/lote/'.length));
    if (!protocolos.has(protocolo)) return send(res, 404, {_status: 'erro', _mensagem: 'Protocolo não encontrado'});
    if (!config.pdfPronto) return send(res, 200, {_status: 'sucesso', _dados: {situacao: 'PROCESSANDO'}});
    return send(res, 200, pdfOf(protocolos.get(protocolo)), 'application/pdf');
  }
  return send(res, 404, {_status: 'erro', _mensagem: 'Caminho desconhecido: ' + path});
};

const control = (req, res, corpo) => {
  const path = new URL(req.url, 'https://127.0.0.1').pathname;
  if (path === '/_peer/reset') {
    config = defaults(); requests = []; boletos = new Map(); protocolos = new Map();
    return send(res, 200, {});
  }
  if (path === '/_peer/config') {
    Object.assign(config, JSON.parse(corpo.toString('utf8') || '{}'));
    return send(res, 200, config);
  }
  if (path === '/_peer/requests') return send(res, 200, requests);
  if (path === '/_peer/boletos')
    return send(res, 200, [...boletos.entries()].map(([id, k]) => ({idintegracao: id, situacao: k.situacao, boleto: k.boleto})));
  return send(res, 404, {});
};

const handler = (servidor) => (req, res) => {
  const chunks = [];
  req.on('data', (c) => chunks.push(c));
  req.on('end', () => {
    const corpo = Buffer.concat(chunks);
    if (req.url.startsWith('/_peer/')) return control(req, res, corpo);
    const url = new URL(req.url, 'https://127.0.0.1');
    requests.push({server: servidor, method: req.method, path: url.pathname, query: url.search,
                   headers: req.headers, body: corpo.toString('utf8')});
    const answer = () => {
      const red = config.redirects.find((r) => url.pathname.startsWith(r.path) && (!r.method || r.method === req.method) &&
                                           (!r.server || r.server === servidor));
      if (red) {
        const alvo = red.to === 'texto' ? 'http://127.0.0.1:' + ports.texto : 'https://127.0.0.1:' + ports.outro;
        res.writeHead(red.status || 302, {Location: alvo + req.url, 'Content-Length': 0});
        return res.end();
      }
      const fail = config.failures.find((f) => url.pathname.startsWith(f.path) && (!f.method || f.method === req.method));
      if (fail) return send(res, fail.status, fail.body !== undefined ? fail.body : {_status: 'erro', _mensagem: 'Falha'});
      const huge = Object.keys(config.huge).find((p) => url.pathname.startsWith(p));
      if (huge) return send(res, 200, Buffer.alloc(config.huge[huge], 0x20));
      if (config.malformed.some((p) => url.pathname.startsWith(p)))
        return send(res, 200, '{"_status": "sucesso", "_dados": {');
      return api(servidor === 'outro' ? 'registro' : servidor, req, res, corpo);
    };
    const slow = Object.keys(config.slowMs).find((p) => url.pathname.startsWith(p));
    if (slow) setTimeout(answer, config.slowMs[slow]); else answer();
  });
};

const tls = {key: fs.readFileSync(keyFile), cert: fs.readFileSync(certFile)};
const servers = {
  registro: https.createServer(tls, handler('registro')),
  documento: https.createServer(tls, handler('documento')),
  outro: https.createServer(tls, handler('outro')),
  texto: http.createServer(handler('texto')),
};
let listening = 0;
for (const [nome, s] of Object.entries(servers)) {
  s.listen(0, '127.0.0.1', () => {
    ports[nome] = s.address().port;
    if (++listening === 4)
      console.log('LISTENING ' + ['registro', 'documento', 'outro', 'texto'].map((n) => ports[n]).join(' '));
  });
}
