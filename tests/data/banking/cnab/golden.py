#!/usr/bin/env python3
"""Writes the expected remittance files of the CNAB tests, record by record and field by field
from the banks' layout tables, with every text written out as the file must hold it. The
titles are those of tests/banking/boleto/CnabTestData.h. Run from this folder; the files it
writes are kept in the tree and compared byte for byte by the tests."""

import pathlib


def registro(largura, campos):
    """A record of the width: (first, last, text) fields, 1-based and inclusive; blanks between."""
    linha = [' '] * largura
    ocupado = [False] * largura
    for inicio, fim, texto in campos:
        assert len(texto) == fim - inicio + 1, (inicio, fim, texto)
        for i, c in enumerate(texto):
            assert not ocupado[inicio - 1 + i], (inicio, fim, texto)
            ocupado[inicio - 1 + i] = True
            linha[inicio - 1 + i] = c
    return ''.join(linha)


def A(texto, largura):
    """Alphanumeric: the text (already in capitals without accents) and blanks, or cut."""
    return texto.ljust(largura)[:largura]


def N(texto, largura):
    return texto.rjust(largura, '0')


def Z(largura):
    return '0' * largura


def grava(nome, linhas, largura):
    for linha in linhas:
        assert len(linha) == largura, (nome, len(linha))
    pathlib.Path(nome).write_bytes(''.join(l + '\r\n' for l in linhas).encode('ascii'))


# ---------------------------------------------------------------------------------------------
# The batch: file 17 of 15/03/2024 14:05:09; the beneficiary; three titles.

CEDENTE_NOME = 'AGROPECUARIA TRES IRMAOS LTDA'
CEDENTE_CNPJ = '12345678000190'

# Per title: the payer's inscription code (CNAB 400, CNAB 240 segment Q), tax number, name,
# street line, district, postal code, city, state, as the layouts write them.
SACADOS = [
    ('01', '1', '12345678909', 'JOSE DA CONCEICAO', 'RUA SAO JOAO 123 APTO 4', 'CENTRO',
     '85900000', 'TOLEDO', 'PR'),
    ('02', '2', '11222333000181', 'COMERCIO DE GRAOS LTDA', 'AVENIDA BRASIL 4500',
     'JARDIM PORTO ALEGRE', '85905020', 'TOLEDO', 'PR'),
    ('03', '9', '9988', 'COOPERATIVA AGRICOLA', 'LINHA SANGA FUNDA S/N', 'INTERIOR',
     '00000000', 'NOVA SANTA ROSA', ' P'),
]


# ---------------------------------------------------------------------------------------------
# CNAB 400 of banks 341 and 653

def itau_cabecalho(codigo, nome_banco):
    return registro(400, [
        (1, 11, '01REMESSA01'), (12, 26, A('COBRANCA', 15)), (27, 30, '0057'), (31, 32, '00'),
        (33, 37, '12345'), (38, 38, '6'), (47, 76, A(CEDENTE_NOME, 30)), (77, 79, codigo),
        (80, 94, A(nome_banco, 15)), (95, 100, '150324'), (395, 400, '000001'),
    ])


# Per title: seu número, nosso número, portfolio, occurrence, document number, due date,
# value, species, acceptance, issue date, interest, discount date, discount, IOF, rebate.
ITAU_TITULOS = [
    ('NF 1001/1', '12345678', '109', '01', '1001', '150424', '0000000123456', '01', 'N',
     '150324', '0000000000041', '100424', '0000000001234', Z(13), Z(13)),
    ('NF 1002', '87654321', '109', '02', '1002', '200524', '0000000009990', '08', 'A', '140324',
     Z(13), '000000', Z(13), '0000000000038', '0000000000500'),
    ('', '00000005', '112', '09', '1003-B', '311224', '0000000000001', '02', 'N', '150324',
     '0000000000033', '201224', Z(13), Z(13), Z(13)),
]


def itau_detalhe(codigo, i):
    (seu, nosso, carteira, ocorrencia, documento, vencimento, valor, especie, aceite, emissao,
     juros, data_desconto, desconto, iof, abatimento) = ITAU_TITULOS[i]
    s = SACADOS[i]
    return registro(400, [
        (1, 1, '1'), (2, 3, '02'), (4, 17, CEDENTE_CNPJ), (18, 21, '0057'), (22, 23, '00'),
        (24, 28, '12345'), (29, 29, '6'), (38, 62, A(seu, 25)), (63, 70, nosso),
        (71, 83, Z(13)), (84, 86, carteira), (108, 108, 'I'), (109, 110, ocorrencia),
        (111, 120, A(documento, 10)), (121, 126, vencimento), (127, 139, valor),
        (140, 142, codigo), (143, 147, Z(5)), (148, 149, especie), (150, 150, aceite),
        (151, 156, emissao), (161, 173, juros), (174, 179, data_desconto), (180, 192, desconto),
        (193, 205, iof), (206, 218, abatimento), (219, 220, s[0]), (221, 234, N(s[2], 14)),
        (235, 264, A(s[3], 30)), (275, 314, A(s[4], 40)), (315, 326, A(s[5], 12)),
        (327, 334, s[6]), (335, 349, A(s[7], 15)), (350, 351, s[8]),
        (395, 400, N(str(i + 2), 6)),
    ])


def itau(codigo, nome_banco, titulos):
    linhas = [itau_cabecalho(codigo, nome_banco)]
    linhas += [itau_detalhe(codigo, i) for i in range(titulos)]
    linhas.append(registro(400, [(1, 1, '9'), (395, 400, N(str(titulos + 2), 6))]))
    return linhas


# ---------------------------------------------------------------------------------------------
# CNAB 240 of bank 104. Agency 1234-5, account 5678-6: the agency/account digit is Modulo11
# (base 9) of 01234 000000005678: weighted sum 156, rest 2, digit 9.

CAIXA_CODIGO_CEDENTE = '0000000000123456'
CAIXA_DIGITO_AGENCIA_CONTA = '9'

# Per title: movement, nosso número (11), issue code, seu número (11), due date, value,
# species, acceptance, issue date, interest group (code, date, value), discount group, IOF,
# rebate, seu número (25), protest group, write-off group.
CAIXA_TITULOS = [
    ('01', '00000012345', '22', '00NF 1001/1', '15042024', N('123456', 15), '02', 'N',
     '15032024', '1', Z(8), N('41', 15), '1', '10042024', N('1234', 15), Z(15), Z(15),
     'NF 1001/1', '1', '10', '2', '000'),
    ('02', '00000012346', '11', '0000NF 1002', '20052024', N('9990', 15), '04', 'A',
     '14032024', '4', Z(8), Z(15), '0', Z(8), Z(15), N('38', 15), N('500', 15), 'NF 1002',
     '3', '00', '1', '030'),
    ('09', '00000000007', '41', Z(11), '31122024', N('1', 15), '12', 'N', '15032024', '1',
     '01012025', N('33', 15), '0', Z(8), Z(15), Z(15), Z(15), '', '3', '00', '2', '000'),
]


def caixa240(titulos, teste=False):
    n = titulos
    linhas = [registro(240, [
        (1, 3, '104'), (4, 7, '0000'), (8, 8, '0'), (18, 18, '2'), (19, 32, CEDENTE_CNPJ),
        (33, 48, CAIXA_CODIGO_CEDENTE), (53, 57, '01234'), (58, 58, '5'),
        (59, 70, N('5678', 12)), (71, 71, '6'), (72, 72, CAIXA_DIGITO_AGENCIA_CONTA),
        (73, 102, A(CEDENTE_NOME, 30)), (103, 132, A('CAIXA ECONOMICA FEDERAL', 30)),
        (143, 143, '1'), (144, 151, '15032024'), (152, 157, '140509'), (158, 163, '000017'),
        (164, 166, '030'), (167, 171, Z(5)), (192, 211, A('REMESSA-TESTE' if teste else '', 20)),
    ])]
    linhas.append(registro(240, [
        (1, 3, '104'), (4, 7, '0001'), (8, 8, '1'), (9, 9, 'R'), (10, 11, '01'), (12, 13, '00'),
        (14, 16, '020'), (18, 18, '2'), (19, 33, N(CEDENTE_CNPJ, 15)),
        (34, 49, CAIXA_CODIGO_CEDENTE), (54, 58, '01234'), (59, 59, '5'),
        (60, 71, N('5678', 12)), (72, 72, '6'), (73, 73, CAIXA_DIGITO_AGENCIA_CONTA),
        (74, 103, A(CEDENTE_NOME, 30)), (184, 191, N('17', 8)), (192, 199, '15032024'),
    ]))
    for i in range(n):
        (movimento, nosso, emissao, seu, vencimento, valor, especie, aceite, data_emissao,
         juros, data_juros, valor_juros, desconto, data_desconto, valor_desconto, iof,
         abatimento, seu25, protesto, dias_protesto, baixa, dias_baixa) = CAIXA_TITULOS[i]
        s = SACADOS[i]
        linhas.append(registro(240, [
            (1, 3, '104'), (4, 7, '0001'), (8, 8, '3'), (9, 13, N(str(2 * i + 1), 5)),
            (14, 14, 'P'), (16, 17, movimento), (18, 22, '01234'), (23, 23, '5'),
            (24, 35, N('5678', 12)), (36, 36, '6'), (37, 37, CAIXA_DIGITO_AGENCIA_CONTA),
            (47, 57, nosso), (58, 60, '111'), (61, 62, emissao), (63, 73, seu),
            (78, 85, vencimento), (86, 100, valor), (101, 105, Z(5)), (107, 108, especie),
            (109, 109, aceite), (110, 117, data_emissao), (118, 118, juros),
            (119, 126, data_juros), (127, 141, valor_juros), (142, 142, desconto),
            (143, 150, data_desconto), (151, 165, valor_desconto), (166, 180, iof),
            (181, 195, abatimento), (196, 220, A(seu25, 25)), (221, 221, protesto),
            (222, 223, dias_protesto), (224, 224, baixa), (225, 227, dias_baixa),
            (228, 229, '09'),
        ]))
        linhas.append(registro(240, [
            (1, 3, '104'), (4, 7, '0001'), (8, 8, '3'), (9, 13, N(str(2 * i + 2), 5)),
            (14, 14, 'Q'), (16, 17, movimento), (18, 18, s[1]), (19, 33, N(s[2], 15)),
            (34, 73, A(s[3], 40)), (74, 113, A(s[4], 40)), (114, 128, A(s[5], 15)),
            (129, 136, s[6]), (137, 151, A(s[7], 15)), (152, 153, s[8]), (154, 154, '0'),
            (155, 169, Z(15)),
        ]))
    linhas.append(registro(240, [
        (1, 3, '104'), (4, 7, '0001'), (8, 8, '5'), (18, 23, N(str(2 * n + 2), 6)),
        (24, 29, Z(6)), (30, 46, Z(17)), (70, 75, Z(6)), (76, 92, Z(17)),
    ]))
    linhas.append(registro(240, [
        (1, 3, '104'), (4, 7, '9999'), (8, 8, '9'), (18, 23, '000001'),
        (24, 29, N(str(2 * n + 4), 6)),
    ]))
    return linhas


# ---------------------------------------------------------------------------------------------
# CNAB 400 of bank 104: no occurrence, species or acceptance of the title, zeros for the
# amounts; the nosso número's digit (Modulo11 base 9 of its 17 digits) after it.

# Per title: seu número, nosso número (10), its digit, instructions, portfolio, due date, value,
# issue date.
CAIXA400_TITULOS = [
    ('NF 1001/1', '0000012345', '0', 'NAO RECEBER APOS 30 DIAS  MULTA', '01', '150424',
     '0000000123456', '150324'),
    ('NF 1002', '0000012346', '9', '', '01', '200524', '0000000009990', '140324'),
    ('', '0000000007', '3', '', '01', '311224', '0000000000001', '150324'),
]


def caixa400(titulos):
    linhas = [registro(400, [
        (1, 11, '01REMESSA01'), (12, 26, A('COBRANCA', 15)), (27, 30, '1234'),
        (31, 41, N('5678', 11)), (42, 42, '6'), (47, 76, A(CEDENTE_NOME, 30)), (77, 79, '104'),
        (80, 94, A('C ECON FEDERAL', 15)), (95, 100, '150324'), (390, 394, '00017'),
        (395, 400, '000001'),
    ])]
    for i in range(titulos):
        seu, nosso, digito, instrucoes, carteira, vencimento, valor, emissao = CAIXA400_TITULOS[i]
        s = SACADOS[i]
        linhas.append(registro(400, [
            (1, 1, '1'), (2, 3, '02'), (4, 17, CEDENTE_CNPJ), (18, 21, '1234'),
            (22, 32, N('5678', 11)), (33, 33, '6'), (36, 37, '00'), (38, 62, A(seu, 25)),
            (63, 72, nosso), (73, 73, digito), (77, 106, A(instrucoes, 30)),
            (107, 108, carteira), (109, 110, '01'), (111, 120, A(seu, 10)),
            (121, 126, vencimento), (127, 139, valor), (140, 142, '104'), (143, 147, Z(5)),
            (148, 149, '09'), (150, 150, 'N'), (151, 156, emissao), (161, 173, Z(13)),
            (174, 179, Z(6)), (180, 192, Z(13)), (193, 205, Z(13)), (206, 218, Z(13)),
            (219, 220, s[0]), (221, 234, N(s[2], 14)), (235, 274, A(s[3], 40)),
            (275, 314, A(s[4], 40)), (315, 326, A(s[5], 12)), (327, 334, s[6]),
            (335, 349, A(s[7], 15)), (350, 351, s[8]), (352, 357, Z(6)), (358, 367, Z(10)),
            (390, 391, '00'), (392, 393, '00'), (394, 394, '1'), (395, 400, N(str(i + 2), 6)),
        ]))
    linhas.append(registro(400, [(1, 1, '9'), (395, 400, N(str(titulos + 2), 6))]))
    return linhas


if __name__ == '__main__':
    for n in (1, 3):
        grava(f'341-cnab400-{n}.rem', itau('341', 'BANCO ITAU S.A.', n), 400)
        grava(f'653-cnab400-{n}.rem', itau('653', 'BANCO INDUSVAL S. A. - VOITER', n), 400)
        grava(f'104-cnab240-{n}.rem', caixa240(n), 240)
        grava(f'104-cnab400-{n}.rem', caixa400(n), 400)
    grava('104-cnab240-teste-1.rem', caixa240(1, teste=True), 240)
