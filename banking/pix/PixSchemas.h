// The JSON documents of the central bank's PIX API that the module speaks: the problem
// (RFC 7807 style), the payload location ("/loc"), the immediate charge ("/cob") and the due-date
// charge ("/cobv") in their request, created and complete forms. Writing leaves out what is
// empty (texts, zero ids, no type, no date, modality 0); amounts and percentages are written as
// the API's decimal texts with two places ("123.45").
#pragma once

#include "banking/pix/PixBase.h"

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateUtils.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <cstdint>
#include <vector>

enum TPIXTipoCobranca { tcoNenhuma, tcoCob, tcoCobV };
enum TPIXStatusCobranca : int {
    stcNENHUM,
    stcATIVA,
    stcCONCLUIDA,
    stcREMOVIDA_PELO_USUARIO_RECEBEDOR,
    stcREMOVIDA_PELO_PSP
};
// Modalities of fine, interest and discount, numbered as the API numbers them (0: none).
enum TPIXValoresModalidade { pvmNenhum, pvmValorFixo, pvmPercentual };
enum TPIXJurosModalidade {
    pjmNenhum,
    pjmValorDiasCorridos,
    pjmPercentualDiaDiasCorridos,
    pjmPercentualMesDiasCorridos,
    pjmPercentualAnoDiasCorridos,
    pjmValorDiasUteis,
    pjmPercentualDiaDiasUteis,
    pjmPercentualMesDiasUteis,
    pjmPercentualAnoDiasUteis
};
enum TPIXDescontoModalidade {
    pdmNenhum,
    pdmValorFixo,
    pdmPercentual,
    pdmValorDiaCorrido,
    pdmValorDiaUtil,
    pdmPercentualDiaCorrido,
    pdmPercentualDiaUtil
};

QString StatusCobrancaParaTexto(TPIXStatusCobranca AStatus);
TPIXStatusCobranca TextoParaStatusCobranca(const QString &ATexto);

// The base of the documents: JSON text in and out. LerJSON answers false (leaving the document
// cleared) for text that is not a JSON object.
class TPixSchema {
public:
    virtual ~TPixSchema() = default;
    virtual void Clear() = 0;
    virtual void Escrever(QJsonObject &AJson) const = 0;
    virtual void Ler(const QJsonObject &AJson) = 0;

    QString AsJSON() const;
    bool LerJSON(const QByteArray &ATexto);
    bool IsEmpty() const;
};

struct TPIXViolacao {
    QString Razao;
    QString Propriedade;
    QString Valor;
};

class TPIXProblema : public TPixSchema {
public:
    QString Type, Title, Detail, CorrelationId;
    int Status = 0;
    std::vector<TPIXViolacao> Violacoes;

    void Clear() override;
    void Escrever(QJsonObject &AJson) const override;
    void Ler(const QJsonObject &AJson) override;
};

class TPIXLocationCobSolicitada : public TPixSchema {
public:
    TPIXTipoCobranca TipoCob = tcoNenhuma;

    void Clear() override { TipoCob = tcoNenhuma; }
    void Escrever(QJsonObject &AJson) const override;
    void Ler(const QJsonObject &AJson) override;
};

class TPIXLocationCompleta : public TPIXLocationCobSolicitada {
public:
    int64_t Id = 0;
    QString TxId;
    QString Location;
    TDateTime Criacao = 0; // local time

    void Clear() override;
    void Escrever(QJsonObject &AJson) const override;
    void Ler(const QJsonObject &AJson) override;
};

struct TPIXDevedor {
    QString Cpf, Cnpj, Nome;
};

struct TPIXModalidadeValor {
    int Modalidade = 0;
    Currency ValorPerc;
};

struct TPIXDescontoDataFixa {
    TDateTime Data = 0;
    Currency ValorPerc;
};

struct TPIXDesconto {
    int Modalidade = 0;
    Currency ValorPerc;
    std::vector<TPIXDescontoDataFixa> DescontosDataFixa;
};

// A PIX received for a charge.
struct TPIXPix {
    QString EndToEndId, TxId, InfoPagador;
    Currency Valor;
    TDateTime Horario = 0; // local time
};

// The immediate charge: the request, the created charge, and the complete one with the PIX
// received.
class TPIXCobSolicitada : public TPixSchema {
public:
    int Expiracao = 0; // seconds; 0 leaves the PSP's default
    TPIXDevedor Devedor;
    Currency ValorOriginal;
    bool ModalidadeAlteracao = false;
    QString Chave;
    QString SolicitacaoPagador;

    void Clear() override;
    void Escrever(QJsonObject &AJson) const override;
    void Ler(const QJsonObject &AJson) override;
};

class TPIXCobGerada : public TPIXCobSolicitada {
public:
    TDateTime Criacao = 0;
    QString TxId;
    int Revisao = 0;
    TPIXLocationCompleta Loc;
    QString Location;
    TPIXStatusCobranca Status = stcNENHUM;
    QString PixCopiaECola;

    void Clear() override;
    void Escrever(QJsonObject &AJson) const override;
    void Ler(const QJsonObject &AJson) override;
};

class TPIXCobCompleta : public TPIXCobGerada {
public:
    std::vector<TPIXPix> Pix;

    void Clear() override;
    void Escrever(QJsonObject &AJson) const override;
    void Ler(const QJsonObject &AJson) override;
};

// The due-date charge: the request, the revision (a PATCH), and the created charge.
class TPIXCobVSolicitada : public TPixSchema {
public:
    TDateTime DataDeVencimento = 0;
    int ValidadeAposVencimento = 0;
    TPIXDevedor Devedor;
    Currency ValorOriginal;
    TPIXModalidadeValor Multa, Juros, Abatimento;
    TPIXDesconto Desconto;
    QString Chave;
    QString SolicitacaoPagador;

    void Clear() override;
    void Escrever(QJsonObject &AJson) const override;
    void Ler(const QJsonObject &AJson) override;
};

class TPIXCobVRevisada : public TPIXCobVSolicitada {
public:
    TPIXStatusCobranca Status = stcNENHUM;

    void Clear() override;
    void Escrever(QJsonObject &AJson) const override;
    void Ler(const QJsonObject &AJson) override;
};

class TPIXCobVGerada : public TPIXCobVRevisada {
public:
    TDateTime Criacao = 0;
    QString TxId;
    int Revisao = 0;
    TPIXLocationCompleta Loc;
    QString Location;
    QString PixCopiaECola;

    void Clear() override;
    void Escrever(QJsonObject &AJson) const override;
    void Ler(const QJsonObject &AJson) override;
};
