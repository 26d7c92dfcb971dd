/*
 * Converts the PIX API's JSON to and from the structures for charges, locations and problem
 * reports. TPixSchema drives the work: AsJSON and IsEmpty run the concrete type's Escrever, while
 * LerJSON runs Clear and then Ler. A derived type calls its parent's Escrever or Ler first and
 * then handles its own fields, so an answer contains the request's fields too. Empty texts and
 * zero kinds are left out on writing, and missing keys read back as those same values.
 */
#include "banking/pix/PixSchemas.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <cmath>

namespace {

// Indexed by the numeric value of TPIXStatusCobranca, so the order must follow that enum. Entry 0
// is the empty text of stcNENHUM.
const char *const NomesStatus[] = {"", "ATIVA", "CONCLUIDA", "REMOVIDA_PELO_USUARIO_RECEBEDOR",
                                   "REMOVIDA_PELO_PSP"};

// An empty text leaves the key out altogether, so the PSP sees an absent field and not an empty
// one.
void Texto(QJsonObject &AJson, const char *ANome, const QString &AValor)
{
    if (!AValor.isEmpty())
        AJson.insert(QLatin1String(ANome), AValor);
}

// The API's decimal text of an amount or percentage: two places, "." as separator.
QString Decimal(const Currency &AValor)
{
    // Rounding to two places comes before formatting, and the replacement covers a comma as
    // decimal separator: "10,50" becomes "10.50".
    return AValor.Rounded(2).ToString(2).replace(u',', u'.');
}

// An amount of an answer, at the API's two places; what is no amount (or one beyond
// Currency's range) reads as 0.
Currency LerDecimal(const QJsonValue &AValor)
{
    try {
        // Amounts are accepted both as JSON numbers and as texts: 10.5 and "10.50" give the same
        // value.
        if (AValor.isDouble())
            return Currency::FromDouble(AValor.toDouble()).Rounded(2);
        return Currency::Parse(AValor.toString().trimmed()).Rounded(2);
    } catch (const EConvertError &) {
        return {};
    }
}

// RFC 3339 instants, read into and written from local time.
QString Instante(TDateTime AValor)
{
    int y, m, d, h, n, s, z;
    DecodeDate(AValor, y, m, d);
    DecodeTime(AValor, h, n, s, z);
    // The value is taken as local time and sent as UTC with milliseconds: 10:00 in a zone three
    // hours behind UTC becomes 13:00:00.000Z.
    const QDateTime local(QDate(y, m, d), QTime(h, n, s, z), QTimeZone::systemTimeZone());
    return local.toUTC().toString(Qt::ISODateWithMs);
}

// The reverse of Instante: an offset in the text is honoured and the result is local time. A
// missing or malformed text gives 0, the value the writers treat as no instant.
TDateTime LerInstante(const QJsonValue &AValor)
{
    const QDateTime instante = QDateTime::fromString(AValor.toString(), Qt::ISODateWithMs);
    if (!instante.isValid())
        return 0;
    const QDateTime local = instante.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    try {
        return EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(),
                              t.msec());
    } catch (const EConvertError &) {
        return 0; // outside the calendar of TDateTime
    }
}

// Calendar dates go out without a time zone conversion, which could move a due date to the
// neighbouring day. The time part of the value is dropped.
QString Data(TDateTime AValor)
{
    int y, m, d;
    DecodeDate(AValor, y, m, d);
    return QDate(y, m, d).toString(Qt::ISODate);
}

TDateTime LerData(const QJsonValue &AValor)
{
    const QDate data = QDate::fromString(AValor.toString(), Qt::ISODate);
    TDateTime resultado = 0;
    // A missing date, a malformed one and one that TDateTime cannot hold all read as 0.
    if (!data.isValid() || !TryEncodeDate(data.year(), data.month(), data.day(), resultado))
        return 0;
    return resultado;
}

void EscreverDevedor(QJsonObject &AJson, const TPIXDevedor &ADevedor)
{
    QJsonObject devedor;
    Texto(devedor, "cpf", ADevedor.Cpf);
    Texto(devedor, "cnpj", ADevedor.Cnpj);
    Texto(devedor, "nome", ADevedor.Nome);
    // A debtor without data is left out, so no empty "devedor" object reaches the PSP.
    if (!devedor.isEmpty())
        AJson.insert(QLatin1String("devedor"), devedor);
}

TPIXDevedor LerDevedor(const QJsonObject &AJson)
{
    const QJsonObject devedor = AJson.value(QLatin1String("devedor")).toObject();
    // Positional initialisation: the order must match the fields of TPIXDevedor, here Cpf, Cnpj,
    // Nome. An absent "devedor" gives three empty texts.
    return {devedor.value(QLatin1String("cpf")).toString(),
            devedor.value(QLatin1String("cnpj")).toString(),
            devedor.value(QLatin1String("nome")).toString()};
}

void EscreverModalidade(QJsonObject &AJson, const char *ANome, const TPIXModalidadeValor &AValor)
{
    // Kind 0 means the charge has no such block; a value that was set without a kind is not sent.
    if (AValor.Modalidade == 0)
        return;
    AJson.insert(QLatin1String(ANome),
                 QJsonObject{{QStringLiteral("modalidade"), AValor.Modalidade},
                             {QStringLiteral("valorPerc"), Decimal(AValor.ValorPerc)}});
}

// An absent block reads as kind 0 and value 0, which EscreverModalidade leaves out again.
TPIXModalidadeValor LerModalidade(const QJsonObject &AJson, const char *ANome)
{
    const QJsonObject bloco = AJson.value(QLatin1String(ANome)).toObject();
    return {bloco.value(QLatin1String("modalidade")).toInt(),
            LerDecimal(bloco.value(QLatin1String("valorPerc")))};
}

} // namespace

QString StatusCobrancaParaTexto(TPIXStatusCobranca AStatus)
{
    return QString::fromLatin1(NomesStatus[int(AStatus)]);
}

// The search starts at 1 to pass over the empty entry, and letter case is ignored. An unknown or
// empty text gives stcNENHUM, so a status added by the PSP later would read as no status.
TPIXStatusCobranca TextoParaStatusCobranca(const QString &ATexto)
{
    for (int i = 1; i <= int(stcREMOVIDA_PELO_PSP); ++i) {
        if (ATexto.compare(QLatin1String(NomesStatus[i]), Qt::CaseInsensitive) == 0)
            return TPIXStatusCobranca(i);
    }
    return stcNENHUM;
}

// ---------------------------------------------------------------------------------------------
// TPixSchema

QString TPixSchema::AsJSON() const
{
    QJsonObject json;
    Escrever(json);
    return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
}

bool TPixSchema::LerJSON(const QByteArray &ATexto)
{
    // Clearing comes before parsing, so after malformed text, or JSON that is not an object, the
    // schema is empty rather than holding the previous answer.
    Clear();
    QJsonParseError erro;
    const QJsonDocument documento = QJsonDocument::fromJson(ATexto, &erro);
    if (erro.error != QJsonParseError::NoError || !documento.isObject())
        return false;
    Ler(documento.object());
    return true;
}

// Emptiness is judged by what would be written: a schema whose fields are all left out by Escrever
// is empty. A field that is written even at zero therefore makes it count as filled.
bool TPixSchema::IsEmpty() const
{
    QJsonObject json;
    Escrever(json);
    return json.isEmpty();
}

// ---------------------------------------------------------------------------------------------
// TPIXProblema

void TPIXProblema::Clear()
{
    *this = TPIXProblema();
}

void TPIXProblema::Escrever(QJsonObject &AJson) const
{
    Texto(AJson, "type", Type);
    Texto(AJson, "title", Title);
    // Status is a number, so 0 stands for absent here as the empty text does for the other fields.
    if (Status != 0)
        AJson.insert(QLatin1String("status"), Status);
    Texto(AJson, "detail", Detail);
    Texto(AJson, "correlationId", CorrelationId);
    if (!Violacoes.empty()) {
        QJsonArray lista;
        for (const TPIXViolacao &v : Violacoes) {
            QJsonObject item;
            Texto(item, "razao", v.Razao);
            Texto(item, "propriedade", v.Propriedade);
            Texto(item, "valor", v.Valor);
            lista.append(item);
        }
        AJson.insert(QLatin1String("violacoes"), lista);
    }
}

void TPIXProblema::Ler(const QJsonObject &AJson)
{
    Type = AJson.value(QLatin1String("type")).toString();
    Title = AJson.value(QLatin1String("title")).toString();
    Status = AJson.value(QLatin1String("status")).toInt();
    Detail = AJson.value(QLatin1String("detail")).toString();
    CorrelationId = AJson.value(QLatin1String("correlationId")).toString();
    // Ler may be called without Clear, and push_back would otherwise add to the violations of an
    // earlier answer.
    Violacoes.clear();
    for (const QJsonValue &item : AJson.value(QLatin1String("violacoes")).toArray()) {
        const QJsonObject v = item.toObject();
        // The offending value may arrive as a number or a boolean as well as text; going through a
        // variant keeps it readable, where toString on the JSON value would give an empty text.
        // The order follows the fields of TPIXViolacao.
        Violacoes.push_back({v.value(QLatin1String("razao")).toString(),
                             v.value(QLatin1String("propriedade")).toString(),
                             v.value(QLatin1String("valor")).toVariant().toString()});
    }
}

// ---------------------------------------------------------------------------------------------
// Locations

void TPIXLocationCobSolicitada::Escrever(QJsonObject &AJson) const
{
    // tcoNenhuma writes no key; what is neither that nor tcoCob goes out as "cobv".
    if (TipoCob != tcoNenhuma)
        AJson.insert(QLatin1String("tipoCob"),
                     TipoCob == tcoCob ? QStringLiteral("cob") : QStringLiteral("cobv"));
}

void TPIXLocationCobSolicitada::Ler(const QJsonObject &AJson)
{
    const QString tipo = AJson.value(QLatin1String("tipoCob")).toString();
    // The comparison is exact, letter case included; an unknown or missing type becomes
    // tcoNenhuma.
    TipoCob = tipo == QLatin1String("cob")    ? tcoCob
              : tipo == QLatin1String("cobv") ? tcoCobV
                                              : tcoNenhuma;
}

// Assigning a default object of the full type also resets the inherited TipoCob. The other Clear
// methods work the same way, so a new field needs a default value and no extra line there.
void TPIXLocationCompleta::Clear()
{
    *this = TPIXLocationCompleta();
}

void TPIXLocationCompleta::Escrever(QJsonObject &AJson) const
{
    if (Id != 0)
        AJson.insert(QLatin1String("id"), qint64(Id));
    // The qint64 above and toInteger in Ler keep the id a 64-bit integer; an int would cut large
    // ids.
    Texto(AJson, "txid", TxId);
    Texto(AJson, "location", Location);
    TPIXLocationCobSolicitada::Escrever(AJson);
    if (Criacao != 0)
        AJson.insert(QLatin1String("criacao"), Instante(Criacao));
}

void TPIXLocationCompleta::Ler(const QJsonObject &AJson)
{
    TPIXLocationCobSolicitada::Ler(AJson);
    const QJsonValue id = AJson.value(QLatin1String("id"));
    // The id is accepted as text or as a number: "123" and 123 both give 123. A missing one gives
    // 0, which is not written back.
    Id = id.isString() ? id.toString().toLongLong() : id.toInteger();
    TxId = AJson.value(QLatin1String("txid")).toString();
    Location = AJson.value(QLatin1String("location")).toString();
    Criacao = LerInstante(AJson.value(QLatin1String("criacao")));
}

// ---------------------------------------------------------------------------------------------
// Immediate charge

void TPIXCobSolicitada::Clear()
{
    *this = TPIXCobSolicitada();
}

void TPIXCobSolicitada::Escrever(QJsonObject &AJson) const
{
    // Expiration 0 leaves the whole "calendario" out, so no lifetime is stated in the request.
    if (Expiracao != 0)
        AJson.insert(QLatin1String("calendario"),
                     QJsonObject{{QStringLiteral("expiracao"), Expiracao}});
    EscreverDevedor(AJson, Devedor);
    // The alteration flag alone is enough to write the block: with a zero amount it becomes
    // {"original":"0.00","modalidadeAlteracao":1}. Without that flag a zero amount is left out.
    if (ValorOriginal != Currency() || ModalidadeAlteracao) {
        QJsonObject valor{{QStringLiteral("original"), Decimal(ValorOriginal)}};
        if (ModalidadeAlteracao)
            valor.insert(QLatin1String("modalidadeAlteracao"), 1);
        AJson.insert(QLatin1String("valor"), valor);
    }
    Texto(AJson, "chave", Chave);
    Texto(AJson, "solicitacaoPagador", SolicitacaoPagador);
}

void TPIXCobSolicitada::Ler(const QJsonObject &AJson)
{
    Expiracao = AJson.value(QLatin1String("calendario"))
                    .toObject()
                    .value(QLatin1String("expiracao"))
                    .toInt();
    Devedor = LerDevedor(AJson);
    const QJsonObject valor = AJson.value(QLatin1String("valor")).toObject();
    ValorOriginal = LerDecimal(valor.value(QLatin1String("original")));
    // The flag is a number in the JSON; 1 turns it on, and another number or a missing key reads
    // as false.
    ModalidadeAlteracao = valor.value(QLatin1String("modalidadeAlteracao")).toInt() == 1;
    Chave = AJson.value(QLatin1String("chave")).toString();
    SolicitacaoPagador = AJson.value(QLatin1String("solicitacaoPagador")).toString();
}

namespace {

// What the PSP adds to an immediate or due-date charge it created: the creation instant, the
// txid with its revision, the location and its URL.
template <class TGerada> void EscreverGerada(const TGerada &ACob, QJsonObject &AJson)
{
    if (ACob.Criacao != 0) {
        // The parent's Escrever may already have put a "calendario" with the expiration or due
        // date. It is read back, extended and inserted again, because value() returns a copy; a
        // new object would erase those entries. This function must therefore run after the
        // parent's.
        QJsonObject calendario = AJson.value(QLatin1String("calendario")).toObject();
        calendario.insert(QLatin1String("criacao"), Instante(ACob.Criacao));
        AJson.insert(QLatin1String("calendario"), calendario);
    }
    Texto(AJson, "txid", ACob.TxId);
    // The revision is tied to the txid and not to its own value, since 0 is a valid revision that
    // a test for non-zero would lose.
    if (!ACob.TxId.isEmpty())
        AJson.insert(QLatin1String("revisao"), ACob.Revisao);
    QJsonObject loc;
    // The nested location writes itself into its own object, which is inserted when it has
    // content.
    ACob.Loc.Escrever(loc);
    if (!loc.isEmpty())
        AJson.insert(QLatin1String("loc"), loc);
    Texto(AJson, "location", ACob.Location);
}

template <class TGerada> void LerGerada(TGerada &ACob, const QJsonObject &AJson)
{
    ACob.Criacao = LerInstante(
        AJson.value(QLatin1String("calendario")).toObject().value(QLatin1String("criacao")));
    ACob.TxId = AJson.value(QLatin1String("txid")).toString();
    ACob.Revisao = AJson.value(QLatin1String("revisao")).toInt();
    // An absent "loc" is passed on as an empty object, so Loc.Ler sets its fields to their
    // defaults and keeps nothing of an earlier answer.
    ACob.Loc.Ler(AJson.value(QLatin1String("loc")).toObject());
    ACob.Location = AJson.value(QLatin1String("location")).toString();
}

} // namespace

void TPIXCobGerada::Clear()
{
    *this = TPIXCobGerada();
}

void TPIXCobGerada::Escrever(QJsonObject &AJson) const
{
    // The request part goes first: EscreverGerada extends the "calendario" that this call may
    // write.
    TPIXCobSolicitada::Escrever(AJson);
    EscreverGerada(*this, AJson);
    if (Status != stcNENHUM)
        AJson.insert(QLatin1String("status"), StatusCobrancaParaTexto(Status));
    Texto(AJson, "pixCopiaECola", PixCopiaECola);
}

void TPIXCobGerada::Ler(const QJsonObject &AJson)
{
    TPIXCobSolicitada::Ler(AJson);
    LerGerada(*this, AJson);
    // An immediate charge reads its status here; a due-date charge gets it from TPIXCobVRevisada.
    Status = TextoParaStatusCobranca(AJson.value(QLatin1String("status")).toString());
    PixCopiaECola = AJson.value(QLatin1String("pixCopiaECola")).toString();
}

void TPIXCobCompleta::Clear()
{
    *this = TPIXCobCompleta();
}

void TPIXCobCompleta::Escrever(QJsonObject &AJson) const
{
    TPIXCobGerada::Escrever(AJson);
    // A charge without payments has no "pix" key at all, rather than an empty list.
    if (Pix.empty())
        return;
    QJsonArray lista;
    for (const TPIXPix &p : Pix) {
        QJsonObject item;
        Texto(item, "endToEndId", p.EndToEndId);
        Texto(item, "txid", p.TxId);
        // The amount is written even when it is zero, unlike the other fields of the payment.
        item.insert(QLatin1String("valor"), Decimal(p.Valor));
        if (p.Horario != 0)
            item.insert(QLatin1String("horario"), Instante(p.Horario));
        Texto(item, "infoPagador", p.InfoPagador);
        lista.append(item);
    }
    AJson.insert(QLatin1String("pix"), lista);
}

void TPIXCobCompleta::Ler(const QJsonObject &AJson)
{
    TPIXCobGerada::Ler(AJson);
    // Emptied first so that a repeated read does not add the same payments twice.
    Pix.clear();
    for (const QJsonValue &item : AJson.value(QLatin1String("pix")).toArray()) {
        const QJsonObject p = item.toObject();
        // The order follows the fields of TPIXPix, with infoPagador before the amount and time; it
        // differs from the order in which Escrever writes the keys.
        Pix.push_back({p.value(QLatin1String("endToEndId")).toString(),
                       p.value(QLatin1String("txid")).toString(),
                       p.value(QLatin1String("infoPagador")).toString(),
                       LerDecimal(p.value(QLatin1String("valor"))),
                       LerInstante(p.value(QLatin1String("horario")))});
    }
}

// ---------------------------------------------------------------------------------------------
// Due-date charge

void TPIXCobVSolicitada::Clear()
{
    *this = TPIXCobVSolicitada();
}

void TPIXCobVSolicitada::Escrever(QJsonObject &AJson) const
{
    // The due date decides on the whole block. With one, the days allowed after it are written
    // even as 0; without one, they are not sent.
    if (DataDeVencimento != 0)
        AJson.insert(
            QLatin1String("calendario"),
            QJsonObject{{QStringLiteral("dataDeVencimento"), Data(DataDeVencimento)},
                        {QStringLiteral("validadeAposVencimento"), ValidadeAposVencimento}});
    EscreverDevedor(AJson, Devedor);
    // Amount, fine, interest, rebate and discount are collected in one object, which is inserted
    // at the end if something was put in it. A revision that changes only the status thus sends no
    // "valor".
    QJsonObject valor;
    if (ValorOriginal != Currency())
        valor.insert(QLatin1String("original"), Decimal(ValorOriginal));
    EscreverModalidade(valor, "multa", Multa);
    EscreverModalidade(valor, "juros", Juros);
    EscreverModalidade(valor, "abatimento", Abatimento);
    if (Desconto.Modalidade != 0) {
        QJsonObject desconto{{QStringLiteral("modalidade"), Desconto.Modalidade}};
        // A discount takes one of two forms: a single "valorPerc" or a list of dated values. A
        // list with entries wins and ValorPerc is then not written; one entry of 5.00 gives
        // "descontoDataFixa" with its date and "5.00".
        if (Desconto.DescontosDataFixa.empty()) {
            desconto.insert(QLatin1String("valorPerc"), Decimal(Desconto.ValorPerc));
        } else {
            QJsonArray datas;
            // The entries keep the order of the vector; no sorting by date takes place.
            for (const TPIXDescontoDataFixa &d : Desconto.DescontosDataFixa)
                datas.append(QJsonObject{{QStringLiteral("data"), Data(d.Data)},
                                         {QStringLiteral("valorPerc"), Decimal(d.ValorPerc)}});
            desconto.insert(QLatin1String("descontoDataFixa"), datas);
        }
        valor.insert(QLatin1String("desconto"), desconto);
    }
    if (!valor.isEmpty())
        AJson.insert(QLatin1String("valor"), valor);
    Texto(AJson, "chave", Chave);
    Texto(AJson, "solicitacaoPagador", SolicitacaoPagador);
}

void TPIXCobVSolicitada::Ler(const QJsonObject &AJson)
{
    const QJsonObject calendario = AJson.value(QLatin1String("calendario")).toObject();
    DataDeVencimento = LerData(calendario.value(QLatin1String("dataDeVencimento")));
    ValidadeAposVencimento = calendario.value(QLatin1String("validadeAposVencimento")).toInt();
    Devedor = LerDevedor(AJson);
    const QJsonObject valor = AJson.value(QLatin1String("valor")).toObject();
    ValorOriginal = LerDecimal(valor.value(QLatin1String("original")));
    Multa = LerModalidade(valor, "multa");
    Juros = LerModalidade(valor, "juros");
    Abatimento = LerModalidade(valor, "abatimento");
    // Both discount forms are read whatever the kind is: the one missing from the answer becomes a
    // zero value or an empty list, and Escrever chooses by the list again.
    const QJsonObject desconto = valor.value(QLatin1String("desconto")).toObject();
    Desconto.Modalidade = desconto.value(QLatin1String("modalidade")).toInt();
    Desconto.ValorPerc = LerDecimal(desconto.value(QLatin1String("valorPerc")));
    Desconto.DescontosDataFixa.clear();
    for (const QJsonValue &item : desconto.value(QLatin1String("descontoDataFixa")).toArray()) {
        const QJsonObject d = item.toObject();
        Desconto.DescontosDataFixa.push_back({LerData(d.value(QLatin1String("data"))),
                                              LerDecimal(d.value(QLatin1String("valorPerc")))});
    }
    Chave = AJson.value(QLatin1String("chave")).toString();
    SolicitacaoPagador = AJson.value(QLatin1String("solicitacaoPagador")).toString();
}

void TPIXCobVRevisada::Clear()
{
    *this = TPIXCobVRevisada();
}

void TPIXCobVRevisada::Escrever(QJsonObject &AJson) const
{
    TPIXCobVSolicitada::Escrever(AJson);
    // When nothing but the status was set, as in CancelarCobrancaVencimento, the JSON carries that
    // key alone.
    if (Status != stcNENHUM)
        AJson.insert(QLatin1String("status"), StatusCobrancaParaTexto(Status));
}

void TPIXCobVRevisada::Ler(const QJsonObject &AJson)
{
    TPIXCobVSolicitada::Ler(AJson);
    Status = TextoParaStatusCobranca(AJson.value(QLatin1String("status")).toString());
}

void TPIXCobVGerada::Clear()
{
    *this = TPIXCobVGerada();
}

void TPIXCobVGerada::Escrever(QJsonObject &AJson) const
{
    TPIXCobVRevisada::Escrever(AJson);
    // Runs after the parent so that the creation instant joins the due date in the same
    // "calendario" and does not replace it.
    EscreverGerada(*this, AJson);
    Texto(AJson, "pixCopiaECola", PixCopiaECola);
}

void TPIXCobVGerada::Ler(const QJsonObject &AJson)
{
    // The parent chain fills the requested terms and the status; LerGerada then reads the PSP's
    // own data, using other keys of the same object.
    TPIXCobVRevisada::Ler(AJson);
    LerGerada(*this, AJson);
    PixCopiaECola = AJson.value(QLatin1String("pixCopiaECola")).toString();
}
