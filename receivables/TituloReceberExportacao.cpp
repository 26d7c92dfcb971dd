/*
 * Writes a title list to a CSV file, one line per row under a fixed header. GravaCsvTitulos walks
 * the data set, LinhaCsvTitulo turns the current row into text, and the small readers above it fix
 * how nulls, dates and numbers look. The whole content is built in memory before the file is
 * opened, so an error while reading rows leaves an existing file as it was. ArquivoCsvTitulos only
 * completes a chosen name and is to be called beforehand, since the writer uses the path as given.
 */
#include "receivables/TituloReceberExportacao.h"

#include "frame/U_Funcoes.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace orlex::receivables {

namespace {

QString Texto(TDataSet *lista, const char *nome)
{
    return lista->FieldByName(QString::fromLatin1(nome))->AsString();
}

// A whole number as text, empty when null.
QString Numero(TDataSet *lista, const char *nome)
{
    TField *campo = lista->FieldByName(QString::fromLatin1(nome));
    // The conversion drops any fraction, and a null stays distinct from a real 0, which is written
    // as "0".
    return campo->IsNull() ? QString() : QString::number(qint64(campo->AsFloat()));
}

// "dd/mm/yyyy", empty when null.
QString Data(TDataSet *lista, const char *nome)
{
    TField *campo = lista->FieldByName(QString::fromLatin1(nome));
    return campo->IsNull() ? QString()
                           : FormatDateTime(QStringLiteral("dd/mm/yyyy"), campo->AsDateTime());
}

// Two decimals, "." as the decimal separator, no thousands separator.
QString Valor(TDataSet *lista, const char *nome)
{
    TField *campo = lista->FieldByName(QString::fromLatin1(nome));
    // A null amount becomes 0.00, unlike the other readers, so a null VALOR_RECEBIDO still fills
    // its column. QString::number ignores the system locale, so the decimal mark cannot turn into
    // a comma.
    return QString::number(campo->IsNull() ? 0.0 : campo->AsFloat(), 'f', 2);
}

} // namespace

QString CabecalhoCsvTitulos()
{
    // Fifteen titles in the order of the fields in LinhaCsvTitulo; a column added to one must be
    // added to the other.
    return QStringLiteral("Empresa ,Chave ,Espécie ,Titulo ,Descrição ,Cliente ,Empenho ,"
                          "Emissão ,Vencimento ,Vencimento Original ,Valor ,Data Baixa ,"
                          "Valor Baixa ,Tipo Baixa, Espécie Cobrança ");
}

QString CampoCsv(const QString &valor)
{
    if (!valor.contains(u',') && !valor.contains(u'"') && !valor.contains(u'\r') &&
        !valor.contains(u'\n'))
        return valor;
    // Quotes inside are doubled before the outer pair is added, so that they do not end the field
    // early: Lote 1, "B" becomes "Lote 1, ""B""".
    QString dobrado = valor;
    dobrado.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QStringLiteral("\"") + dobrado + QStringLiteral("\"");
}

QString LinhaCsvTitulo(TDataSet *lista)
{
    const QStringList campos = {
        Numero(lista, "CODIGO_EMPRESA"),
        Numero(lista, "CHAVE"),
        Texto(lista, "CODIGO_ESPECIE"),
        Texto(lista, "NUMERO_TITULO"),
        Texto(lista, "DESCRICAO_TITULO"),
        Numero(lista, "CODIGO_CLIENTE"),
        Numero(lista, "CODIGO_EMPENHO"),
        Data(lista, "DATA_EMISSAO"),
        Data(lista, "DATA_VENCIMENTO"),
        Data(lista, "DATA_VENCIMENTO_ORIGINAL"),
        Valor(lista, "VALOR"),
        Data(lista, "DATA_BAIXA"),
        Valor(lista, "VALOR_RECEBIDO"),
        Numero(lista, "CODIGO_TIPO_BAIXA"),
        Texto(lista, "DESCRICAO_ESPECIE_COBRANCA"),
    };
    QString linha;
    // The separators go by position: index 13 is CODIGO_TIPO_BAIXA and 14 the last field.
    // Inserting a column means moving both numbers.
    for (int i = 0; i < campos.size(); ++i) {
        linha += CampoCsv(campos[i]);
        // the settlement type is followed by ", ", the collection species ends the line
        if (i == 13)
            linha += QStringLiteral(", ");
        else if (i < 14)
            linha += u',';
    }
    return linha;
}

QString ArquivoCsvTitulos(const QString &escolhido)
{
    QString arquivo = escolhido;
    if (!arquivo.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        arquivo += QStringLiteral(".csv");
    // A name without any path goes to the temporary directory: "titulos" becomes that directory
    // followed by "titulos.csv". No separator is added here, so the directory must already end
    // with one.
    if (!arquivo.contains(u'/') && !arquivo.contains(u'\\'))
        arquivo = PegaDiretorioTemp() + arquivo;
    return arquivo;
}

void GravaCsvTitulos(TDataSet *lista, const QString &arquivo)
{
    QByteArray conteudo = EncodeAnsi(CabecalhoCsvTitulos()) + "\r\n";
    const TBookmark marca = lista->GetBookmark();
    lista->DisableControls();
    try {
        for (lista->First(); !lista->Eof(); lista->Next())
            conteudo += EncodeAnsi(LinhaCsvTitulo(lista)) + "\r\n";
    } catch (...) {
        // Puts the list back on the user's row before its controls are enabled, on failure as on
        // success.
        lista->GotoBookmark(marca);
        lista->EnableControls();
        throw;
    }
    lista->GotoBookmark(marca);
    lista->EnableControls();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a short
    // write or a full disk leaves the earlier file in place.
    QSaveFile arquivoCsv(arquivo);
    if (!arquivoCsv.open(QIODevice::WriteOnly) || arquivoCsv.write(conteudo) != conteudo.size() ||
        !arquivoCsv.commit())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                            .arg(arquivo, arquivoCsv.errorString()));
}

} // namespace orlex::receivables
