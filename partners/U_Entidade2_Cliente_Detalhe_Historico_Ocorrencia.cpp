/*
 * Edits one customer occurrence and attaches a file to it. The type chosen decides whether a
 * reason can be picked, and the reasons come from a query opened when the window is shown.
 * Attaching runs in a fixed order: the occurrence is saved, the file's contents are written
 * straight to its table row, and then the file name is set through MainTable and saved. The state
 * of the attach button follows the file name, so an occurrence that has one takes no other.
 */
#include "partners/U_Entidade2_Cliente_Detalhe_Historico_Ocorrencia.h"

#include "frame/U_Funcoes.h"
#include "partners/NovosComponentes.h"

#include <QFile>
#include <QFileInfo>

ORLEX_HANDLERS(TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(B_NovoClick), ORLEX_HANDLER(dbrgTipoOcorrenciaClick),
               ORLEX_HANDLER(B_AnexarArquivoClick))

using namespace orlex::partners;

TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::
    TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia(TComponent *owner)
    : TF_DetailGrid2(owner)
{
    // Only prepared here; FormShow opens it.
    Q_Motivo = NovaQuery(this, "Q_Motivo",
                         QStringLiteral("SELECT codigo_motivo_ocorrencia,"
                                        " descricao_motivo_ocorrencia"
                                        "  FROM ORLEX_FIN.V_MOTIVO_OCORRENCIA_SCPC_BV"
                                        " ORDER BY descricao_motivo_ocorrencia"));
    DS_Motivo = NovaFonte(this, "DS_Motivo", Q_Motivo);
}

void TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::EditaDadosPrincipais(bool edita)
{
    // The cast lets only TDBEdit controls through this loop; the memo's read-only state is set
    // directly below, whatever its class.
    for (TWinControl *c : std::initializer_list<TWinControl *>{dbeData, dbmHistorico})
        if (auto *e = dynamic_cast<TDBEdit *>(c))
            e->SetReadOnly(!edita);
    dbmHistorico->SetReadOnly(!edita);
    dbrgTipoOcorrencia->SetEnabled(edita);
}

void TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::HabilitaMotivo()
{
    // (the group's choice also reports while the layout is still being read)
    if (!dblcMotivoOcorrencia || !dbrgTipoOcorrencia)
        return;
    // A reason can be picked only for type "B"; with another value the combo is disabled, but a
    // reason already in the row is not cleared here.
    dblcMotivoOcorrencia->SetEnabled(dbrgTipoOcorrencia->Value() == u"B");
}

void TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::FormShow(TObject *Sender)
{
    FirstTabField = dbeData;
    TF_DetailGrid2::FormShow(Sender);
    // 4.1 At most one file an occurrence.
    Q_Motivo->Close();
    // Closing and reopening reads the reasons afresh each time the window is shown.
    Q_Motivo->Open();
    // Enabled only for a row whose file name is empty; without a MainTable it stays disabled.
    B_AnexarArquivo->SetEnabled(
        MainTable && MainTable->FieldByName(QStringLiteral("NOME_ARQUIVO"))->AsString().isEmpty());
    HabilitaMotivo();
}

void TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::dbrgTipoOcorrenciaClick(TObject *)
{
    HabilitaMotivo();
}

void TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::SalvaOcorrencia()
{
    // UpdatesPending covers a row that has already left editing but whose change is still waiting
    // in the cache. With nothing to write, Grava is not called.
    if (MainTable->State() == dsEdit || MainTable->State() == dsInsert ||
        MainTable->UpdatesPending())
        Grava();
}

void TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::B_NovoClick(TObject *)
{
    // 4.3
    SalvaOcorrencia();
    // Comes after the save, so that the current occurrence is written before the window moves to a
    // new one.
    Novo();
    // The new row has no file yet, and the fields may still be locked from the occurrence shown
    // before, so both are opened again.
    B_AnexarArquivo->SetEnabled(true);
    EditaDadosPrincipais(true);
    HabilitaMotivo();
}

void TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::B_AnexarArquivoClick(TObject *)
{
    if (!B_AnexarArquivo->Enabled())
        return;
    // 6.1
    SalvaOcorrencia();
    // 6.2
    const QString escolhido = orlex::frame::EscolheArquivoAbrir(
        QStringLiteral("Anexar Arquivo"), QStringLiteral("(*.txt);;(*.pdf);;(*.doc);;(*.xls)"));
    const QString nome = escolhido.isEmpty() ? QString() : QFileInfo(escolhido).fileName();
    // 6.3 The file's text and bytes, bound.
    if (!escolhido.isEmpty()) {
        QFile arquivo(escolhido);
        // A file that cannot be read throws here, before the contents or the name are touched; the
        // save made above has already run.
        if (!arquivo.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                                .arg(escolhido, arquivo.errorString()));
        const QByteArray bytes = arquivo.readAll();
        QString texto = QString::fromUtf8(bytes);
        // Only the text copy has its line ends changed: "a\r\nb" is bound as "a\nb", while the
        // bytes go in as read.
        texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // The row is found by its sequence number in the table, not in the cache, which is why the
        // occurrence is saved first: a new one not yet written would match nothing.
        ExecutaComando(
            QStringLiteral("UPDATE /*PRG#4358*/ ORLEX_FIN.OCORRENCIA_CLIENTE"
                           "   SET ARQUIVO = :ARQUIVO, ARQUIVO_OCORRENCIA = :ARQUIVO_OCORRENCIA"
                           " WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = :SEQ"),
            {{QStringLiteral("ARQUIVO"), texto},
             {QStringLiteral("ARQUIVO_OCORRENCIA"), bytes},
             {QStringLiteral("SEQ"),
              MainTable->FieldByName(QStringLiteral("SEQUENCIAL_OCORRENCIA_CLIENTE"))->AsFloat()}});
    }
    // 6.4 The file's name is written with its contents (the row's own save), so that the
    // occurrence never holds a file without its name; the row goes back into editing.
    if (MainTable->State() != dsEdit && MainTable->State() != dsInsert)
        MainTable->Edit();
    // When the choice is cancelled, nome is empty: no contents were written, the field is set
    // empty without a save here, and the button stays enabled for another try.
    MainTable->FieldByName(QStringLiteral("NOME_ARQUIVO"))->SetAsString(nome);
    if (!nome.isEmpty()) {
        SalvaOcorrencia();
        MainTable->Edit();
    }
    B_AnexarArquivo->SetEnabled(nome.isEmpty());
}
