/*
 * Edits one document row held by the farmer register and attaches a file to it. The window has no
 * document query of its own: the constructor prepares two lookup lists, FormCreate ties the
 * controls to the owner register's DS_Documentos, and FormShow opens the lists. Attaching a file
 * goes around the dataset: the pending row is posted, the bytes and name are written by a separate
 * UPDATE, and the row is put back in edit.
 */
#include "partners/U_EntidadePecuaristaDocumentos.h"

#include "frame/U_Funcoes.h"
#include "partners/NovosComponentes.h"
#include "partners/U_Entidade2_Pecuarista.h"
#include "platform/db/DBGuards.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

using namespace orlex::partners;

ORLEX_HANDLERS(TF_EntidadePecuaristaDocumentos, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(btnArquivoClick))

TF_EntidadePecuaristaDocumentos *F_EntidadePecuaristaDocumentos = nullptr;
std::function<QString(const QString &, const QString &)>
    TF_EntidadePecuaristaDocumentos::EscolheArquivo;

TF_EntidadePecuaristaDocumentos::TF_EntidadePecuaristaDocumentos(TComponent *owner)
    : TF_DetailGrid5(owner)
{
    // The code is joined to the text under the same alias, so code 3 with description Laudo is
    // listed as 3-Laudo.
    Q_Tipo = NovaQuery(this, "Q_Tipo",
                       QStringLiteral("SELECT codigo , codigo || '-' || descricao descricao  FROM"
                                      " ORLEX_PEC.V_TIPO_DOC_PECUARISTA_SMGEO"));
    DS_Tipo = NovaFonte(this, "DS_Tipo", Q_Tipo);
    Q_Resultado = NovaQuery(this, "Q_Resultado",
                            QStringLiteral("SELECT CODIGO, DESCRICAO"
                                           "  FROM ORLEX_PEC.V_RESULT_DOC_PECUARISTA_SMGEO"));
    DS_Resultado = NovaFonte(this, "DS_Resultado", Q_Resultado);
}

// The window's controls edit the farmer register's documents.
void TF_EntidadePecuaristaDocumentos::FormCreate(TObject *Sender)
{
    TF_DetailGrid5::FormCreate(Sender);
    FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
    // With an owner of another kind the cast gives null, and the handler returns with nothing
    // bound.
    auto *registro = dynamic_cast<TF_Entidade2_Pecuarista *>(Owner());
    if (!registro)
        return;
    TDataSource *fonte = registro->DS_Documentos;
    dbtCodigo->SetDataSource(fonte);
    for (TCustomDBEdit *e : std::initializer_list<TCustomDBEdit *>{dbeDescricao, dbeArquivo,
                                                                   dbeDataValidade, dbeDataEmissao})
        e->SetDataSource(fonte);
    lkpTipo->SetDataSource(fonte);
    lkpResultado->SetDataSource(fonte);
}

void TF_EntidadePecuaristaDocumentos::FormShow(TObject *Sender)
{
    FirstTabField = dbeDescricao;
    for (TQuery *q : {Q_Tipo, Q_Resultado}) {
        // Open does nothing on a query that is already open, so the Close makes each showing read
        // the lists again.
        q->Close();
        q->Open();
    }
    TF_DetailGrid5::FormShow(Sender);
}

// The chosen PDF stored in the document (saved first, so that it has its row), then its base
// name shown; a savepoint piece of the open transaction.
void TF_EntidadePecuaristaDocumentos::btnArquivoClick(TObject *)
{
    if (!MainTable)
        return;
    const QString filtro = QStringLiteral("Arquivos pdf (*.pdf)");
    const QString titulo = QStringLiteral("Arquivo");
    const QString escolhido =
        EscolheArquivo ? EscolheArquivo(titulo, filtro)
                       : QFileDialog::getOpenFileName(nullptr, titulo, QString(), filtro);
    if (escolhido.trimmed().isEmpty() || !QFileInfo::exists(escolhido))
        return;
    // The file is opened before the row is posted, so one that cannot be opened raises with the
    // row still as it was.
    QFile f(escolhido);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QString::fromUtf8("Não foi possível ler o arquivo %1: %2")
                            .arg(escolhido, f.errorString()));
    const QByteArray bytes = f.readAll();
    // The UPDATE below finds the row by its key, so pending changes are posted first; a row not
    // being edited needs no post.
    if (MainTable->State() == dsEdit || MainTable->State() == dsInsert) {
        ExecutaOnExit();
        MainTable->Post();
    }
    const QString nome = ExtractFileName(escolhido);
    {
        TSavepointGuard trabalho(MainTable->Database(), QStringLiteral("orlex_documento_arquivo"));
        const std::unique_ptr<TQuery> q = orlex::frame::NovaConsulta(
            {QStringLiteral("UPDATE ORLEX_PEC.PECUARISTA_DOCUMENTOS SET ARQUIVO = :ARQUIVO ,"
                            " NOME_ARQUIVO = :NOME_ARQUIVO"),
             QStringLiteral("WHERE ID_PECUARISTA_DOCUMENTOS = :ID")});
        q->ParamByName(QStringLiteral("ARQUIVO"))->SetAsBlob(bytes);
        q->ParamByName(QStringLiteral("NOME_ARQUIVO"))->SetAsString(nome);
        q->ParamByName(QStringLiteral("ID"))
            ->SetValue(MainTable->FieldByName(QStringLiteral("ID_PECUARISTA_DOCUMENTOS"))->Value());
        q->ExecSQL();
        // Reached just when ExecSQL has not thrown; otherwise the guard leaves the block unkept.
        trabalho.Keep();
    }
    // The UPDATE bypassed the dataset, so the new name is set here as well, and the row stays in
    // edit for the user to go on.
    MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("NOME_ARQUIVO"))->SetAsString(nome);
}
