/*
 * Installs display masks on the columns of a data set without touching the stored values.
 * MascaraListas chains a handler onto AfterOpen; at each open that handler looks the named columns
 * up and passes the ones present to MostraCom, which attaches a text mask or, for a numeric bank
 * code, a display format. Columns the data set lacks are skipped.
 */
#include "frame/MascarasLista.h"

#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"

#include <QStringList>

namespace orlex::frame {

QString DocumentoMascarado(const QString &texto)
{
    // The first character that is neither a digit nor a separator returns the original text, so
    // nothing is lost from a foreign number.
    QString digitos;
    for (const QChar c : texto) {
        if (c.isDigit())
            digitos += c;
        else if (c != u'.' && c != u'/' && c != u'-' && c != u' ')
            return texto;
    }
    // For example, "11222333000144" and "11.222.333/0001-44" both give "11.222.333/0001-44".
    if (digitos.size() == 14)
        return QStringLiteral("%1.%2.%3/%4-%5")
            .arg(digitos.mid(0, 2), digitos.mid(2, 3), digitos.mid(5, 3), digitos.mid(8, 4),
                 digitos.mid(12, 2));
    if (digitos.size() == 11)
        return QStringLiteral("%1.%2.%3-%4")
            .arg(digitos.mid(0, 3), digitos.mid(3, 3), digitos.mid(6, 3), digitos.mid(9, 2));
    return texto;
}

namespace {

QString BancoMascarado(const QString &texto)
{
    // "1" and " 1 " become "001"; a blank text is returned as it came, and a code longer than
    // three characters is not cut.
    const QString codigo = texto.trimmed();
    return codigo.isEmpty() ? texto : codigo.rightJustified(3, u'0');
}

// The field's display text through the mask, its edit text as stored. A number field (a bank
// code of a NUMBER column) takes the display format "000" instead, which the spreadsheet export
// also keeps.
void MostraCom(TField *campo, QString (*mascara)(const QString &))
{
    // This also stops a later open from attaching the mask twice to a field that kept its handler.
    if (campo->OnGetText || !campo->DisplayFormat().isEmpty())
        return; // the screen shows the field its own way
    if (orlex::db::IsNumericType(campo->DataType())) {
        if (mascara == BancoMascarado)
            campo->SetDisplayFormat(QStringLiteral("000"));
        return;
    }
    campo->OnGetText = [mascara](TField *f, QString &texto, bool exibicao) {
        texto = f->AsString();
        if (exibicao && !f->IsNull())
            texto = mascara(texto);
    };
}

} // namespace

const std::initializer_list<const char *> ColunasDocumento = {
    "CGC", "CGC_MATRIZ", "CNPJ", "CPF", "CPF_CNPJ", "CNPJ_CPF", "CPF/CNPJ", "CNPJ/CPF"};

bool DocumentosDoBrasil()
{
    // A setting that is empty or not a number converts to 0, so no tax-number mask is applied.
    return PegaConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == 55;
}

void MascaraListas(TDataSet *dados, std::initializer_list<const char *> documentos,
                   std::initializer_list<const char *> bancos, bool (*brasil)())
{
    QStringList nomesDocumentos, nomesBancos;
    for (const char *n : documentos)
        nomesDocumentos << QLatin1String(n);
    for (const char *n : bancos)
        nomesBancos << QLatin1String(n);
    const TDataSetNotifyEvent anterior = dados->AfterOpen;
    dados->AfterOpen = [anterior, nomesDocumentos, nomesBancos, brasil](TDataSet *d) {
        if (anterior)
            anterior(d);
        // Looking for a column first avoids reading the setting for lists without tax numbers.
        bool documentos = false;
        for (const QString &n : nomesDocumentos)
            documentos = documentos || d->FindField(n);
        if (documentos && (!brasil || brasil()))
            for (const QString &n : nomesDocumentos)
                if (TField *f = d->FindField(n))
                    MostraCom(f, DocumentoMascarado);
        for (const QString &n : nomesBancos)
            if (TField *f = d->FindField(n))
                MostraCom(f, BancoMascarado);
    };
}

} // namespace orlex::frame
