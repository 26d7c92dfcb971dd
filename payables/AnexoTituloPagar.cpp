/*
 * Stores, deletes and opens the files attached to payable titles, whose content lives in a
 * database column. Saving validates the input and reads the chosen file into memory before any
 * SQL, then writes the row and the content under one savepoint. Opening goes the other way: it
 * reads the content, writes it under a cleaned name in the user's temporary folder and passes the
 * path on to be opened. Refusals and file errors come back in the result structures, while
 * database errors and a folder that cannot be made are raised as exceptions.
 */
#include "payables/AnexoTituloPagar.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBGuards.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QFileInfo>

namespace orlex::payables {

using orlex::frame::NovaConsulta;

QString NomeArquivoAnexoPagar(const QString &nomeGuardado)
{
    QString nome = nomeGuardado.trimmed();
    // Both kinds of slash are looked for, so a Windows path works on any platform. In
    // "C:\docs\nota.pdf" the last one is at 7 and the name starts at 8; with none, -1 + 1 = 0
    // keeps the whole name.
    nome = nome.mid(std::max(nome.lastIndexOf(u'/'), nome.lastIndexOf(u'\\')) + 1);
    const QString extensao = ExtractFileExt(nome);
    QString resto = extensao.isEmpty() ? nome : nome.left(nome.size() - extensao.size());
    // Repeats of the extension are dropped from the rest: "nota.pdf.pdf" becomes "nota" and is
    // returned as "nota.pdf".
    if (!extensao.isEmpty())
        resto.replace(extensao, QString());
    static const QString proibidos = QStringLiteral(" \"%*,./:<>?\\|");
    for (QChar &c : resto)
        if (proibidos.contains(c))
            c = u'_';
    QString ext = extensao;
    // Starts at 1 to keep the extension's own full stop: ".p*f" becomes ".p_f".
    for (qsizetype i = 1; i < ext.size(); ++i)
        if (proibidos.contains(ext[i]))
            ext[i] = u'_';
    // An extension of size 1 is a lone full stop, so a stored name of "." gives "anexo", while
    // ".pdf" is kept.
    if (resto.isEmpty() && ext.size() <= 1)
        return QStringLiteral("anexo");
    return resto + ext;
}

QString PastaAnexosPagar()
{
    // The folder name is appended directly, so PegaDiretorioTemp must return a path that ends in a
    // separator.
    const QString pasta = PegaDiretorioTemp() + QStringLiteral("TAVROLEN/");
    if (!ForcePrivateDirectories(pasta))
        throw Exception(QStringLiteral("Não foi possível criar a pasta %1").arg(pasta));
    return pasta;
}

QStringList SqlAnexosPagar()
{
    return {QStringLiteral("SELECT ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO"),
            QStringLiteral("  FROM ORLEX_FIN.TITULO_PAGAR_ANEXOS"),
            QStringLiteral(" WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
            QStringLiteral(" ORDER BY ID_TITULO_PAGAR_ANEXOS")};
}

GravacaoAnexoPagar GravaAnexoPagar(const AnexoPagar &a)
{
    GravacaoAnexoPagar r;
    QString nome = a.NomeArquivo.trimmed();
    // Only the folder is dropped here. The other characters are stored as given and are cleaned
    // when the attachment is opened.
    nome = nome.mid(std::max(nome.lastIndexOf(u'/'), nome.lastIndexOf(u'\\')) + 1);
    if (nome.isEmpty()) {
        r.Recusa = RecusaPagar{QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique."),
                               mtError};
        return r;
    }
    if (a.Descricao.trimmed().isEmpty()) {
        r.Recusa = RecusaPagar{QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. "
                                              "Por favor verifique."),
                               mtError};
        return r;
    }
    // Only a new attachment must bring a file; for an existing one an empty path leaves the
    // content alone.
    if (a.Id == 0 && a.Arquivo.isEmpty()) {
        r.Recusa = RecusaPagar{QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique."),
                               mtError};
        return r;
    }
    QByteArray conteudo;
    if (!a.Arquivo.isEmpty()) {
        QFile f(a.Arquivo);
        if (!f.open(QIODevice::ReadOnly)) {
            r.Recusa = RecusaPagar{QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(a.Arquivo, f.errorString()),
                                   mtError};
            return r;
        }
        conteudo = f.readAll();
        // Catches a read that failed midway and one that came back short. The sizes are compared
        // only when the file reports one above zero.
        if (f.error() != QFileDevice::NoError || (f.size() > 0 && conteudo.size() != f.size())) {
            r.Recusa = RecusaPagar{QStringLiteral("Não foi possível ler o arquivo %1 inteiro: %2").arg(a.Arquivo, f.errorString()),
                                   mtError};
            return r;
        }
    }
    auto linha = NovaConsulta(
        a.Id == 0
            ? QStringList{QStringLiteral("INSERT INTO ORLEX_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS,"),
                          QStringLiteral("       SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO) VALUES"),
                          QStringLiteral("       (:ID_TITULO_PAGAR_ANEXOS, :SEQUENCIAL_TITULO_PAGAR, :DESCRICAO, :NOME_ARQUIVO)")}
            : QStringList{QStringLiteral("UPDATE ORLEX_FIN.TITULO_PAGAR_ANEXOS SET SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR,"),
                          QStringLiteral("       DESCRICAO = :DESCRICAO, NOME_ARQUIVO = :NOME_ARQUIVO"),
                          QStringLiteral(" WHERE ID_TITULO_PAGAR_ANEXOS = :ID_TITULO_PAGAR_ANEXOS")});
    TSavepointGuard trabalho(linha->Database(), QStringLiteral("orlex_anexo_pagar"));
    // The key is drawn here because the content update and the result both need it.
    const double id = a.Id != 0 ? a.Id : PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_TITULO_PAGAR_ANEXOS"));
    linha->ParamByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS"))->SetAsFloat(id);
    linha->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->SetAsFloat(a.Titulo);
    // The trim above serves only the emptiness test; the text is stored with its outer blanks, and
    // a 300-character one keeps its first 250.
    linha->ParamByName(QStringLiteral("DESCRICAO"))->SetAsString(a.Descricao.left(250));
    linha->ParamByName(QStringLiteral("NOME_ARQUIVO"))->SetAsString(nome);
    linha->ExecSQL();
    // An update that matches no row means the attachment was deleted meanwhile. Raising here
    // leaves before Keep.
    if (linha->RowsAffected() == 0)
        throw EDatabaseError(QStringLiteral("O anexo %1 não existe mais.").arg(qint64(id)), 0);
    // The content has its own statement, so changing just the description never touches ARQUIVO.
    if (!a.Arquivo.isEmpty()) {
        auto arquivo = NovaConsulta({QStringLiteral("UPDATE ORLEX_FIN.TITULO_PAGAR_ANEXOS SET ARQUIVO = :ARQUIVO"),
                                     QStringLiteral(" WHERE ID_TITULO_PAGAR_ANEXOS = :ID_TITULO_PAGAR_ANEXOS")});
        arquivo->ParamByName(QStringLiteral("ARQUIVO"))->SetAsBlob(conteudo);
        arquivo->ParamByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS"))->SetAsFloat(id);
        arquivo->ExecSQL();
    }
    trabalho.Keep();
    r.Id = id;
    return r;
}

void ExcluiAnexoPagar(double idAnexo)
{
    auto apaga = NovaConsulta({QStringLiteral("DELETE FROM ORLEX_FIN.TITULO_PAGAR_ANEXOS"),
                               QStringLiteral(" WHERE ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS")});
    apaga->ParamByName(QStringLiteral("OLD_ID_TITULO_PAGAR_ANEXOS"))->SetAsFloat(idAnexo);
    TSavepointGuard trabalho(apaga->Database(), QStringLiteral("orlex_anexo_pagar"));
    // The row count is not read, so deleting an attachment that is already gone raises nothing.
    apaga->ExecSQL();
    trabalho.Keep();
}

AberturaAnexoPagar AbreAnexoPagar(double idAnexo)
{
    AberturaAnexoPagar r;
    auto q = NovaConsulta({QStringLiteral("SELECT NOME_ARQUIVO, ARQUIVO FROM ORLEX_FIN.TITULO_PAGAR_ANEXOS"),
                           QStringLiteral(" WHERE ID_TITULO_PAGAR_ANEXOS = :ID_TITULO_PAGAR_ANEXOS")});
    q->ParamByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS"))->SetAsFloat(idAnexo);
    q->Open();
    // Eof is tested first, since without a row there is no field to read. A missing row and a null
    // content give the same message.
    if (q->Eof() || q->Fields(1)->IsNull()) {
        r.Erro = QStringLiteral("Este anexo não tem arquivo.");
        return r;
    }
    // The path is set before the file is written, so callers must look at Erro and not at whether
    // Arquivo is filled.
    r.Arquivo = PastaAnexosPagar() + NomeArquivoAnexoPagar(q->Fields(0)->AsString());
    const QByteArray bytes = q->Fields(1)->AsBytes();
    // NewOnly below refuses an existing file, so the earlier copy must go first; if it cannot be
    // removed, the open fails and Erro reports it.
    QFile::remove(r.Arquivo);
    QFile f(r.Arquivo);
    // The tests run in order and stop at the first failure. The permissions are narrowed before
    // the first byte is written, so the content is never on disk under wider ones.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || f.write(bytes) != bytes.size() ||
        !f.flush()) {
        r.Erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(r.Arquivo, f.errorString());
        return r;
    }
    // Closed before it is handed over, so the program that opens it finds the complete file.
    f.close();
    if (!AbreArquivo(r.Arquivo))
        r.Erro = QStringLiteral("Não foi possível abrir o arquivo %1.").arg(r.Arquivo);
    return r;
}

} // namespace orlex::payables
