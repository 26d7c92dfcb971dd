// The e-mail notification queue's record classes and its writer: a notification (sender,
// recipients, subject and message templates with their tags, attachments) is written into
// ORLEX.NOTIFICACAO and ORLEX.NOTIFICACAO_ANEXO for the suite's sender. The composer window
// TF_Notify of the collection subsystem and the boleto e-mail both queue through Notificar.
#pragma once

#include "platform/rtl/Classes.h"

#include <QString>
#include <QVariant>

// The classes live in the frame's namespace: the partner register has a TEntidade of its own.
namespace orlex::frame {

// One placeholder of a template ("<EMPRESA_CNPJ>") and the text that replaces it.
class TTag : public TObject {
public:
    QVariant variavel;
    QVariant valor;
};

// The recipient partner of a notification and the tags that fill its templates. Owns its tags.
class TEntidade : public TObject {
public:
    TEntidade();
    ~TEntidade() override;
    TEntidade(const TEntidade &) = delete;
    TEntidade &operator=(const TEntidade &) = delete;

    // Appends the tag under its placeholder text; a placeholder added twice is there twice.
    bool adicionarTag(TTag *tag);
    bool adicionarTag(const QVariant &variavel, const QVariant &valor);

    QVariant idEntidade;
    // Entries: the placeholder text, object the TTag.
    TStringList *ListaTags = nullptr;
};

// One file attachment: its name without folder, its full path and its size as shown;
// idEntidade unset or 0 for every recipient, else the one partner whose notification takes it.
class TAnexo : public TObject {
public:
    QVariant nomeArquivo;
    QVariant caminhoArquivo;
    QVariant tamanhoArquivo;
    QVariant idEntidade;
};

// One notification to queue (one row of ORLEX.NOTIFICACAO). Owns its attachments and entity.
class TNotificacoes : public TObject {
public:
    TNotificacoes();
    ~TNotificacoes() override;
    TNotificacoes(const TNotificacoes &) = delete;
    TNotificacoes &operator=(const TNotificacoes &) = delete;

    QVariant chave, tabela, remetente, destinatario, assunto, mensagem, nome, codigoEmpresa,
        idProcesso;
    // Entries: the file name, object the TAnexo.
    TStringList *ListaAnexos = nullptr;
    TEntidade *Entidade = nullptr;
};

// The template with each tag's placeholder replaced by its value, tag after tag in list order,
// without regard to letter case; placeholders without a tag stay.
QString SubstituiVariavelMensagem(const TStrings *listaTags, const QString &mensagemOriginal);

// The file's size in bytes; -1 when it cannot be found.
qint64 TamanhoArquivoBytes(const QString &arquivo);
// A size for display: "#.## Gb" above 1 GiB, "#.## Mb" above 1 MiB, "#.## Kb" above 1024
// bytes, else "#.## bytes" (0 shows " bytes", a missing file "-1 bytes").
QString FormataTamanhoArquivo(qint64 bytes);
// The formatted size of the file at the path.
QString TamanhoArquivoFormatado(const QString &caminho);

// Queues each notification held as an object of the list (the strings are not used), in list
// order, on the database named (the module's "Data_Base" by default): its key from
// ORLEX.SQ_NOTIFICACAO, the tag
// "<LISTA_ANEXO>" of its entity set to the names of its attachments (those for every recipient
// and those for its entity) joined by "; ", subject and message filled from the entity's tags,
// the row of ORLEX.NOTIFICACAO, then one row of ORLEX.NOTIFICACAO_ANEXO per attachment with
// the file's content. A notification and its attachments are written as one piece of work:
// inside the caller's open transaction (left open for the caller to end) or in a transaction
// of their own, committed once its attachments are written, so the sender never sees the
// notification without them. A failed notification row shows "Erro ao gerar Notificação.
// Erro: " and its message and undoes that notification; a file that cannot be read shows the
// same text and writes none of the notification's further attachments; a failed attachment
// row shows "Erro ao gerar Anexo Notificação. Erro: " and its message, and the next ones are
// still written. True when the list was not empty and every row was written. A failure to draw
// the key raises and ends the queueing.
bool Notificar(const TStrings &pListaNotificacoes,
               const QString &nomeBase = QStringLiteral("Data_Base"));

} // namespace orlex::frame
