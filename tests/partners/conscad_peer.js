// Loopback peer of the e-document manager's taxpayer-registry consultation: GET
// /ManagerAPIWeb/nfe/conscad answers, by the CNPJConsCad asked for, as the NF-e standard's
// return (retConsCad) of the state tax authority: one enabled registration, one not enabled,
// several registrations, none, an answer cut short, one with a DTD, one whose cStat of another
// namespace comes first, the manager's exception, a company whose name holds the word
// "Exception", and a slow one (after three seconds). GET
// /count tells how many consultations arrived; GET /last what the last one brought.
'use strict';
const http = require('http');

const NS = 'http://www.portalfiscal.inf.br/nfe';
const infCad = (b) =>
  `<infCad><IE>${b.ie}</IE><CNPJ>${b.cnpj}</CNPJ><UF>${b.uf}</UF><cSit>${b.sit}</cSit>` +
  `<xNome>${b.nome}</xNome>${b.fant ? `<xFant>${b.fant}</xFant>` : ''}` +
  `<xRegApur>${b.regime || 'NORMAL - REGIME PERIÓDICO DE APURAÇÃO'}</xRegApur><CNAE>${b.cnae || '4711302'}</CNAE>` +
  (b.ender ? `<ender><xLgr>${b.ender.lgr}</xLgr><nro>${b.ender.nro}</nro>` +
              (b.ender.cpl ? `<xCpl>${b.ender.cpl}</xCpl>` : '') +
              `<xBairro>${b.ender.bairro}</xBairro><cMun>${b.ender.cmun}</cMun>` +
              (b.ender.xmun !== undefined ? `<xMun>${b.ender.xmun}</xMun>` : '') +
              `<CEP>${b.ender.cep}</CEP></ender>` : '') + '</infCad>';
const ret = (stat, motivo, uf, cnpj, cads) =>
  `<?xml version="1.0" encoding="UTF-8"?><retConsCad versao="2.00" xmlns="${NS}"><infCons>` +
  `<verAplic>SP_NFE_PL_008i2</verAplic><cStat>${stat}</cStat><xMotivo>${motivo}</xMotivo>` +
  `<UF>${uf}</UF><CNPJ>${cnpj}</CNPJ><dhCons>2026-01-05T10:00:00-03:00</dhCons><cUF>41</cUF>` +
  cads.map(infCad).join('') + '</infCons></retConsCad>';

const answers = {
  '11222333000181': (uf) => ret(111, 'Consulta cadastro com uma ocorrência', uf, '11222333000181', [{
    ie: '1234567850', cnpj: '11222333000181', uf, sit: 1, nome: 'PEREIRA &amp;amp; FILHOS COMERCIO LTDA',
    fant: 'PEREIRA &amp;amp; FILHOS', regime: 'SIMPLES NACIONAL', cnae: '4639701',
    ender: {lgr: 'AV HIGIENOPOLIS', nro: '1200', cpl: 'SALA 3', bairro: 'CENTRO', cmun: '4113700', xmun: 'LONDRINA',
            cep: '86010000'}}]),
  '00000000000191': (uf) => ret(111, 'Consulta cadastro com uma ocorrência', uf, '00000000000191', [{
    ie: '9010468060', cnpj: '00000000000191', uf, sit: 0, nome: 'BANCO EXEMPLO SA',
    ender: {lgr: 'RUA XV', nro: '10', bairro: 'CENTRO', cmun: '4115200', xmun: '-', cep: '87013000'}}]),
  '33000167000101': (uf) => ret(112, 'Consulta cadastro com mais de uma ocorrência', uf, '33000167000101', [
    {ie: '100', cnpj: '33000167000101', uf, sit: 0, nome: 'PETRO FILIAL UM',
     ender: {lgr: 'RUA UM', nro: '1', bairro: 'BAIRRO UM', cmun: '4113700', xmun: 'LONDRINA', cep: '86010000'}},
    {ie: '200', cnpj: '33000167000101', uf, sit: 1, nome: 'PETRO FILIAL DOIS',
     ender: {lgr: 'RUA DOIS', nro: '2', bairro: 'BAIRRO DOIS', cmun: '4115200', xmun: 'MARINGÁ', cep: '87013000'}},
    {ie: '300', cnpj: '33000167000101', uf, sit: 0, nome: 'PETRO FILIAL TRES'}]),
  '60746948000112': (uf) => ret(112, 'Consulta cadastro com mais de uma ocorrência', uf, '60746948000112', [
    {ie: '400', cnpj: '60746948000112', uf, sit: 0, nome: 'SEM ATIVA UM',
     ender: {lgr: 'RUA A', nro: '1', bairro: 'B', cmun: '4113700', xmun: 'LONDRINA', cep: '86010000'}},
    {ie: '500', cnpj: '60746948000112', uf, sit: 0, nome: 'SEM ATIVA DOIS'}]),
  '99999999000191': (uf) => ret(259, 'Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF', uf,
                                '99999999000191', []),
  '11111111000191': () => `<retConsCad xmlns="${NS}"><infCons><cStat>111</cStat><xMotivo>Consulta`,
  '22222222000191': () => `<?xml version="1.0"?><!DOCTYPE retConsCad [<!ENTITY x "111">]>` +
                          `<retConsCad xmlns="${NS}"><infCons><cStat>&x;</cStat></infCons></retConsCad>`,
  '44444444000191': (uf) => `<retConsCad xmlns="${NS}" xmlns:o="urn:outro"><infCons><o:cStat>111</o:cStat>` +
                            `<cStat>259</cStat><xMotivo>Rejeição</xMotivo></infCons></retConsCad>`,
  '55555555000191': () => 'EspdManNFeException|Usuário sem permissão no grupo;EXCEPTION',
  '77777777000191': (uf) => ret(111, 'Consulta cadastro com uma ocorrência', uf, '77777777000191', [{
    ie: '9044016688', cnpj: '77777777000191', uf, sit: 1, nome: 'Exception Alimentos Ltda',
    ender: {lgr: 'RUA EXCEPCIONAL', nro: '7', bairro: 'CENTRO', cmun: '4113700', xmun: 'LONDRINA',
            cep: '86010000'}}]),
};

let count = 0;
let last = {};
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  if (url.pathname === '/count') {
    res.writeHead(200, {'Content-Type': 'text/plain'});
    res.end(String(count));
    return;
  }
  if (url.pathname === '/last') {
    res.writeHead(200, {'Content-Type': 'application/json'});
    res.end(JSON.stringify(last));
    return;
  }
  if (url.pathname !== '/ManagerAPIWeb/nfe/conscad') {
    res.writeHead(404);
    res.end();
    return;
  }
  ++count;
  const cnpj = url.searchParams.get('CNPJConsCad');
  const uf = url.searchParams.get('UF');
  last = {query: Object.fromEntries(url.searchParams), headers: req.headers};
  const body = cnpj === '66666666000191' ? null : (answers[cnpj] || answers['99999999000191'])(uf);
  const send = (text) => {
    res.writeHead(200, {'Content-Type': 'text/xml; charset=utf-8'});
    res.end(text);
  };
  if (body === null) setTimeout(() => send(answers['11222333000181'](uf)), 3000);
  else send(body);
});
server.listen(0, '127.0.0.1', () => console.log('LISTENING ' + server.address().port));
