// The JSON bodies of the boleto-registration service: one object per boleto (the mapped
// members and the message lines of the observation) and the print request. Built with Qt's
// JSON writer in UTF-8; values keep the service's wire forms (money "1.234,50", dates as the
// data set writes them, "dd/mm/yyyy").
#include "banking/registration/FMXUtils.h"
#include "banking/registration/U_PlugBoleto.h"

#include "frame/Consultas.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"

#include <QJsonDocument>

namespace {

QJsonValue ValorVazio(TJSONTipoCampo tipo)
{
    switch (tipo) {
    case tpString:
        return QString();
    case tpBoolean:
        return false;
    case tpDate:
    case tpDateTime:
        return QJsonValue(QJsonValue::Null);
    case tpNumeric:
    case tpInteger:
    case tpMoney:
        break;
    }
    return 0;
}

// The boleto's members that hold dates.
const QStringList &MembrosData()
{
    // Built once and compared with the service's member names, not with column names. A new date
    // member that is mapped as tpString has to be added here if its column may arrive as a number
    // of days.
    static const QStringList membros = {
        QStringLiteral("TituloDataEmissao"), QStringLiteral("TituloDataVencimento"),
        QStringLiteral("TituloDataDesconto"), QStringLiteral("TituloDataMulta")};
    return membros;
}

QString TextoMoeda(double valor)
{
    // The Brazilian format is passed explicitly, so the machine's regional settings have no
    // influence: 0.5 gives "0,50" and 1234567.891 gives "1.234.567,89".
    return FormatFloat(QStringLiteral("#,##0.00"), valor, TFormatSettings::PtBr());
}

} // namespace

// Converts one mapped column of the current row. An Undefined result means "leave the member out",
// and both callers test for it before inserting. The boleto flag turns on text rules that the
// print request does not use.
QJsonValue ValorCampoJSON(TDataSet *dados, const TDeDadosParaJSON &campo, bool boleto)
{
    // FindField is used so that a column the query lacks gives null and then the empty value of
    // its type, instead of an error. A null dados takes the same path.
    TField *f = campo.NomeColunaDataSet().isEmpty() || !dados
                    ? nullptr
                    : dados->FindField(campo.NomeColunaDataSet());
    if (!f)
        return ValorVazio(campo.TipoDoCampoJSON());
    const TFieldType tipo = f->DataType();
    switch (campo.TipoDoCampoJSON()) {
    case tpString: {
        QString texto = f->IsNull() ? QString() : f->Text();
        // A boleto's dates travel as the text of a date column, "dd/mm/yyyy"; a date that the
        // query's expression handed over as a number of days is written the same way.
        if (boleto && !f->IsNull() && orlex::db::IsNumericType(tipo) &&
            MembrosData().contains(campo.NomeColunaAPI()))
            texto = DateTimeToStr(f->AsFloat());
        // Only the capital Á is changed in the mapped texts, and only for boletos; other accented
        // letters go out as they are. The message lines have their accents removed separately in
        // LinhasMensagem.
        if (boleto)
            texto.replace(u'Á', u'A');
        return texto;
    }
    // The column's own type decides the form: a floating-point column travels as text, empty when
    // null, and an integer column as a number, 0 when null. Any other column type leaves the
    // member out.
    case tpNumeric:
        if (orlex::db::IsFloatType(tipo))
            return f->IsNull() ? QString() : f->AsString();
        if (orlex::db::IsIntType(tipo))
            return qint64(f->IsNull() ? 0 : f->AsLargeInt());
        return QJsonValue(QJsonValue::Undefined);
    case tpInteger:
        return f->IsNull() ? 0 : qint64(f->AsLargeInt());
    case tpBoolean: {
        if (f->IsNull())
            return false;
        // Text columns count as true when they begin with T or Y in either case: "Yes" and "t"
        // give true, "N" and an empty text give false.
        if (orlex::db::IsTextType(tipo)) {
            const QString texto = f->AsString();
            return !texto.isEmpty() && QStringLiteral("TtYy").contains(texto.at(0));
        }
        return f->AsBoolean();
    }
    case tpDate:
    case tpDateTime: {
        // An empty date becomes JSON null, because formatting it would produce a date that nobody
        // entered.
        if (f->Text().trimmed().isEmpty())
            return QJsonValue(QJsonValue::Null);
        // In these patterns mm is the month and nn the minutes, and the quoted T is literal: 5
        // March 2024 at 14:07:09 gives "05-03-2024T14:07:09.000" for tpDateTime and "05-03-2024"
        // for tpDate.
        return FormatDateTime(campo.TipoDoCampoJSON() == tpDate
                                  ? QStringLiteral("dd-mm-yyyy")
                                  : QStringLiteral("dd-mm-yyyy'T'hh:nn:ss.zzz"),
                              f->AsDateTime());
    }
    case tpMoney: {
        // An empty value is not a number: the title's value must be there.
        if (f->IsNull() || f->Text().trimmed().isEmpty())
            throw EConvertError(QStringLiteral("O campo %1 (%2) está vazio: não é um valor.")
                                    .arg(campo.NomeColunaDataSet(), campo.NomeColunaAPI()));
        return TextoMoeda(f->AsFloat());
    }
    }
    return QJsonValue(QJsonValue::Undefined);
}

// Works on a copy of the text and reads the title's values from the current row of query, which
// must hold the four columns fetched below. The database is queried only for placeholders that
// occur in the text.
QString SubstituiMarcadoresObservacao(const QString &observacao, TDataSet &query)
{
    QString texto = observacao;
    const double titulo = query.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
    const double abatimento = query.FieldByName(QStringLiteral("DESCONTO_ABATIMENTO"))->AsFloat();
    const double multa = query.FieldByName(QStringLiteral("VALOR_MULTA"))->AsFloat();
    const double diasProtesto = query.FieldByName(QStringLiteral("DIAS_PROTESTO"))->AsFloat();
    // One lookup: its placeholders stay in the text when the database fails it.
    auto busca = [&](const QStringList &sql, const QList<QPair<QString, QString>> &marcadores) {
        // An abort passes through while a database error is swallowed, so a failed lookup does not
        // stop the boleto. When the query finds no row the placeholder is removed; when it finds
        // several, the first in its ORDER BY supplies the value.
        try {
            auto q = orlex::frame::NovaConsulta(sql);
            q->ParamByName(QStringLiteral("TITULO"))->SetAsFloat(titulo);
            q->Open();
            for (const auto &[marcador, coluna] : marcadores)
                texto.replace(marcador,
                              q->IsEmpty() ? QString() : q->FieldByName(coluna)->AsString());
        } catch (const EAbort &) {
            throw;
        } catch (const EDatabaseError &) {
        }
    };
    if (texto.contains(QLatin1String("<numero nota>")))
        busca({QStringLiteral("SELECT /*PRG# 9070*/ N.NOTA_SAIDA"),
               QStringLiteral("  FROM ORLEX_MAT.NOTA_SAIDA N"),
               QStringLiteral("  JOIN ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER R"),
               QStringLiteral("    ON R.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA"),
               QStringLiteral(" WHERE R.SEQUENCIAL_TITULO_RECEBER = :TITULO"),
               QStringLiteral(" ORDER BY N.SEQUENCIAL_NOTA_SAIDA")},
              {{QStringLiteral("<numero nota>"), QStringLiteral("NOTA_SAIDA")}});
    if (texto.contains(QLatin1String("<numero pedido>")))
        busca({QStringLiteral("SELECT /*PRG# 9070*/ P.NUMERO_PEDIDO"),
               QStringLiteral("  FROM ORLEX_VEN.PEDIDO P"),
               QStringLiteral("  JOIN ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER R"),
               QStringLiteral("    ON R.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"),
               QStringLiteral(" WHERE R.SEQUENCIAL_TITULO_RECEBER = :TITULO"),
               QStringLiteral(" ORDER BY P.SEQUENCIAL_PEDIDO")},
              {{QStringLiteral("<numero pedido>"), QStringLiteral("NUMERO_PEDIDO")}});
    // One query returns both codes, so either placeholder is enough to run it and both are
    // replaced together.
    if (texto.contains(QLatin1String("<codigo cliente>")) ||
        texto.contains(QLatin1String("<codigo agente>")))
        busca({QStringLiteral("SELECT /*PRG# 9070*/ CODIGO_CLIENTE, CODIGO_REPRESENTANTE"),
               QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER"),
               QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO")},
              {{QStringLiteral("<codigo cliente>"), QStringLiteral("CODIGO_CLIENTE")},
               {QStringLiteral("<codigo agente>"), QStringLiteral("CODIGO_REPRESENTANTE")}});
    // 50 gives " Conceder Abatimento de R$50,00 sobre o Valor do Título"; zero or a negative
    // amount removes the placeholder.
    texto.replace(QStringLiteral("<valor abatimento>"),
                  abatimento > 0
                      ? QStringLiteral(" Conceder Abatimento de R$") + TextoMoeda(abatimento) +
                            QStringLiteral(" sobre o Valor do Título")
                      : QString());
    // Written even when the value is zero, and without a thousands separator: 1234.5 gives
    // "1234,50" and 0 gives "0,00".
    texto.replace(QStringLiteral("<valor_multa>"),
                  FormatFloat(QStringLiteral("####0.00"), multa, TFormatSettings::PtBr()));
    // 5 gives "Sujeito a Protesto após 5 dias do Vencimento"; zero or fewer days remove the
    // placeholder.
    texto.replace(QStringLiteral("<dias protesto>"),
                  diasProtesto > 0 ? QStringLiteral("Sujeito a Protesto após ") +
                                         FloatToStr(diasProtesto, TFormatSettings::PtBr()) +
                                         QStringLiteral(" dias do Vencimento")
                                   : QString());
    return texto;
}

// Cuts the observation into message lines, one per full stop. A blank observation gives an empty
// list; otherwise the list has exactly eight entries, padded with empty ones. "Pagar no banco. Não
// receber." gives "Pagar no banco.", "Nao receber." and six empty texts.
QStringList LinhasMensagem(const QString &observacao)
{
    QStringList linhas;
    if (observacao.trimmed().isEmpty())
        return linhas;
    QString texto = observacao;
    texto.remove(u'\r').remove(u'\n');
    for (int i = 0; i < 8; ++i) {
        const qsizetype ponto = texto.indexOf(u'.');
        if (ponto < 0) {
            linhas << QString();
            continue;
        }
        // Keeps the full stop, trims the blanks around the sentence and cuts it to 70 characters
        // before the accents are removed.
        linhas << TFMXUtils::RemoveAcento(texto.left(ponto + 1).trimmed().left(70));
        // Removes the whole sentence including its stop, even when the line was cut, so the excess
        // of a long sentence does not spill into the next line.
        texto.remove(0, ponto + 1);
    }
    return linhas;
}

QJsonArray MontaObjetosBoletos(TDataSet &query, const TListaCampos &lista,
                               TDataSet &consultaObservacao)
{
    QJsonArray boletos;
    // Moves query from its first row to its end. The field conversion and the placeholders both
    // read the row it stands on, so nothing called in this loop may move it.
    for (query.First(); !query.Eof(); query.Next()) {
        QJsonObject boleto;
        for (const TCampoMapeado &c : lista) {
            const QJsonValue valor = ValorCampoJSON(&query, c.Campo, true);
            if (!valor.isUndefined())
                boleto.insert(c.Campo.NomeColunaAPI(), valor);
        }
        // Opened again for every boleto, so the observation is fetched anew for the current title
        // and not carried over from the previous one.
        consultaObservacao.Close();
        consultaObservacao.Open();
        const QString observacao = SubstituiMarcadoresObservacao(
            consultaObservacao.FieldByName(QStringLiteral("OBSERVACAO_BOLETO"))->AsString(), query);
        const QStringList linhas = LinhasMensagem(observacao);
        // The number comes from the line's position, padded to two digits: index 0 becomes
        // "TituloMensagem01" and index 7 "TituloMensagem08". Empty lines are not sent.
        for (int i = 0; i < linhas.size(); ++i)
            if (!linhas[i].isEmpty())
                boleto.insert(
                    QStringLiteral("TituloMensagem%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                    linhas[i]);
        boletos.append(boleto);
    }
    return boletos;
}

QByteArray MontaJSONBoletos(TDataSet *query, const TListaCampos &lista,
                            TDataSet *consultaObservacao)
{
    // A null data set gives an empty byte array, which is not valid JSON, whereas a query without
    // rows gives "[]". Callers can tell the two apart.
    if (!query || !consultaObservacao)
        return {};
    return QJsonDocument(MontaObjetosBoletos(*query, lista, *consultaObservacao))
        .toJson(QJsonDocument::Compact);
}

QByteArray MontaJSONImpressao(TDataSet *query, const TListaCampos &lista,
                              const QStringList &idsIntegracao)
{
    if (!query)
        return {};
    QJsonObject pedido;
    for (const TCampoMapeado &c : lista) {
        // On an empty data set null is passed on, so the options take the empty values of their
        // types and no field is read without a row. False keeps the boleto text rules out of the
        // print request.
        const QJsonValue valor =
            ValorCampoJSON(query->Eof() && query->IsEmpty() ? nullptr : query, c.Campo, false);
        if (!valor.isUndefined())
            pedido.insert(c.Campo.NomeColunaAPI(), valor);
    }
    // Inserted after the mapped members, so it replaces a mapped one of the same name. An empty id
    // list is sent as an empty array.
    pedido.insert(QStringLiteral("Boletos"), QJsonArray::fromStringList(idsIntegracao));
    return QJsonDocument(pedido).toJson(QJsonDocument::Compact);
}
