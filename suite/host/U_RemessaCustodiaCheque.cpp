/*
 * Lists a company's custody cheque batches and sends the chosen one to a remittance file. The
 * batch query drives the cheque query through a data source, so whichever batch is current decides
 * which cheques are shown and exported. Sending edits the batch row in a cache, hands this screen
 * to the library's export as an interface, applies and commits the row, and then moves the
 * finished file into place. A flag set after the commit decides which of two ways a failure is
 * undone. Both grids are refilled from the datasets after each send or search.
 */
#include "suite/host/U_RemessaCustodiaCheque.h"

#include "platform/db/DBGuards.h"
#include "platform/rtl/SysUtils.h"
#include "suite/host/CustodiaGrade.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>

namespace orlex::host {

namespace {

// Raised before each use, so every screen of this class gets its own database name. The queries
// find their connection by that name, and two open screens must not share one.
int NumeroTelaRemessa = 0;

} // namespace

TF_RemessaCustodiaCheque::TF_RemessaCustodiaCheque(const TSessionHandle &session,
                                                   TCustodyExportProc send, QWidget *parent)
    : QDialog(parent), FEnvia(send)
{
    setObjectName(QStringLiteral("F_RemessaCustodiaCheque"));
    setWindowTitle(QStringLiteral("Enviar Arquivo Cheques em Custódia"));
    FDatabase.SetDatabaseName(QStringLiteral("Host_RemessaCustodia_%1").arg(++NumeroTelaRemessa));
    FDatabase.SetHandle(session);

    // The company's custody batches, the latest first.
    FMainTable.SetDatabaseName(FDatabase.DatabaseName());
    // With cached updates, Post changes the row in memory alone and the UPDATE waits for
    // ApplyUpdates. Envia relies on this to let the export see the new values before the database
    // has them.
    FMainTable.SetCachedUpdates(true);
    FMainTable.SetUpdateObject(&FUpdMainTable);
    FMainTable.SQL()->SetText(QStringLiteral(
        "SELECT C.ID_CUSTODIA_CHEQUE, C.DATA, C.DATA_ENVIO, C.NOME_ARQUIVO,\n"
        "       C.SEQUENCIAL_CONTA_CORRENTE, AG.CODIGO_AGENCIA, CC.NUMERO_CONTA, CC.DIGITO,\n"
        "       (SELECT COUNT(1) FROM ORLEX_FIN.CUSTODIA_CHEQUE_ITEM I\n"
        "         WHERE I.ID_CUSTODIA_CHEQUE = C.ID_CUSTODIA_CHEQUE) QTDE_CHEQUES\n"
        "  FROM ORLEX_FIN.CUSTODIA_CHEQUE C\n"
        "  JOIN ORLEX_FIN.CONTA_CORRENTE CC\n"
        "    ON CC.SEQUENCIAL_CONTA_CORRENTE = C.SEQUENCIAL_CONTA_CORRENTE\n"
        "  JOIN ORLEX_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
        " WHERE C.CODIGO_EMPRESA = ORLEX.PKG_ORLEX.GET_EMPRESA\n"
        " ORDER BY C.ID_CUSTODIA_CHEQUE DESC"));
    // Just the two columns that Envia edits are written. The OLD_ prefix binds the key as it was
    // when the row was read.
    FUpdMainTable.ModifySQL()->SetText(
        QStringLiteral("UPDATE ORLEX_FIN.CUSTODIA_CHEQUE\n"
                       "   SET DATA_ENVIO = :DATA_ENVIO, NOME_ARQUIVO = :NOME_ARQUIVO\n"
                       " WHERE ID_CUSTODIA_CHEQUE = :OLD_ID_CUSTODIA_CHEQUE"));
    FUpdMainTable.SetDataSet(&FMainTable);
    FDSMainTable.SetDataSet(&FMainTable);

    // The cheques of the batch with the account's custody codes; the line numbers and the
    // totals are window values, the same on every row.
    FRemessaChequesCustodia.SetDatabaseName(FDatabase.DatabaseName());
    // For three cheques the lines are numbered 2, 3 and 4, TOTAL_LINHAS is 5 and QTDE_REGISTROS is
    // 3, which leaves the first and last lines free. The V in the number mask moves the decimal
    // point two places, so 1234.56 becomes the 13 digits 0000000123456. The outer join keeps a
    // cheque whose issuer is not a known client; an inner join would drop it from the count and
    // the total as well.
    FRemessaChequesCustodia.SQL()->SetText(QStringLiteral(
        "/* 8802 */\n"
        "SELECT CC.CODIGO_EMPRESA_CUSTODIA, CC.NUMERO_CONTA, CC.DIGITO,\n"
        "       CC.CODIGO_FILIAL_CUSTODIA, AG.CODIGO_AGENCIA, CP.CODIGO_BARRA,\n"
        "       TO_CHAR(CP.VALOR, 'FM00000000000V00') VALOR_CHEQUE,\n"
        "       CP.DATA, CP.VENCIMENTO, CP.CODIGO_CLIENTE_EMITENTE, CL.CGC, CL.TIPO_PESSOA,\n"
        "       C.ID_CUSTODIA_CHEQUE, I.ID_CUSTODIA_CHEQUE_ITEM,\n"
        "       ROW_NUMBER() OVER (ORDER BY I.ID_CUSTODIA_CHEQUE_ITEM) + 1 SEQUENCIAL_LINHA,\n"
        "       COUNT(1) OVER () + 2 TOTAL_LINHAS,\n"
        "       COUNT(1) OVER () QTDE_REGISTROS,\n"
        "       TO_CHAR(SUM(CP.VALOR) OVER (), 'FM00000000000V00') VALOR_TOTAL\n"
        "  FROM ORLEX_FIN.CUSTODIA_CHEQUE C\n"
        "  JOIN ORLEX_FIN.CUSTODIA_CHEQUE_ITEM I ON I.ID_CUSTODIA_CHEQUE = C.ID_CUSTODIA_CHEQUE\n"
        "  JOIN ORLEX_FIN.CHEQUE_PRE CP ON CP.SEQUENCIAL_CHEQUE_PRE = I.SEQUENCIAL_CHEQUE_PRE\n"
        "  JOIN ORLEX_FIN.CONTA_CORRENTE CC\n"
        "    ON CC.SEQUENCIAL_CONTA_CORRENTE = C.SEQUENCIAL_CONTA_CORRENTE\n"
        "  JOIN ORLEX_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
        "  LEFT JOIN ORLEX_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = CP.CODIGO_CLIENTE_EMITENTE\n"
        " WHERE C.ID_CUSTODIA_CHEQUE = :ID_CUSTODIA_CHEQUE\n"
        " ORDER BY I.ID_CUSTODIA_CHEQUE_ITEM"));
    // The batch parameter is filled from the current row of FMainTable, which is why no method
    // here sets it: moving to another batch is enough to bring its cheques.
    FRemessaChequesCustodia.SetDataSource(&FDSMainTable);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Lotes de cheques em custódia"), this));
    FGradeLotes = new QTableWidget(this);
    FGradeLotes->setObjectName(QStringLiteral("G_Lotes"));
    layout->addWidget(FGradeLotes);
    layout->addWidget(new QLabel(QStringLiteral("Cheques do lote"), this));
    FGradeCheques = new QTableWidget(this);
    FGradeCheques->setObjectName(QStringLiteral("G_Cheques"));
    layout->addWidget(FGradeCheques);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    auto *enviar = new QPushButton(QStringLiteral("&Enviar"), this);
    enviar->setObjectName(QStringLiteral("B_Enviar"));
    auto *sair = new QPushButton(QStringLiteral("&Sair"), this);
    sair->setObjectName(QStringLiteral("B_Sair"));
    botoes->addWidget(enviar);
    botoes->addWidget(sair);
    layout->addLayout(botoes);
    connect(enviar, &QPushButton::clicked, this, [this] { B_EnviarClick(); });
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    // Grid rows count from 0 and records from 1, so row 2 is record 3. The row is -1 when the grid
    // has no current cell. The comparison with RecNo stops the handler from working when Atualiza
    // itself selects the row of the record already current.
    connect(FGradeLotes, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (row >= 0 && row + 1 != FMainTable.RecNo()) {
            FMainTable.SetRecNo(row + 1);
            MostraCheques();
        }
    });
    resize(820, 520);

    // The batches open first, because the cheque query takes its parameter from their current row.
    FMainTable.Open();
    FRemessaChequesCustodia.Open();
    Atualiza();
}

TF_RemessaCustodiaCheque::~TF_RemessaCustodiaCheque()
{
    FRemessaChequesCustodia.Close();
    FMainTable.Close();
}

bool TF_RemessaCustodiaCheque::LocalizaLote(double idCustodiaCheque)
{
    // The grids are refilled even when the batch is not found, so they still agree with the record
    // that is current.
    const bool achou = FMainTable.Locate(QStringLiteral("ID_CUSTODIA_CHEQUE"), idCustodiaCheque);
    Atualiza();
    return achou;
}

// The batch is marked as sent and the file is made beside its place; the file takes its name
// only once the marking has committed, so that a finished file never stands for a batch still
// recorded as not sent, and a file that cannot take its name puts the batch back as it was.
bool TF_RemessaCustodiaCheque::Envia(const QString &arquivo)
{
    if (FMainTable.IsEmpty() || !FEnvia)
        return false;
    // The key and the two old values are read before the edit overwrites them. The key finds the
    // batch again after the reopening, and the values, null for a batch never sent, go to
    // DesfazEnvio if the rename fails.
    const double lote = FMainTable.FieldByName(QStringLiteral("ID_CUSTODIA_CHEQUE"))->AsFloat();
    const QVariant envioAnterior =
        FMainTable.FieldByName(QStringLiteral("DATA_ENVIO"))->AsVariant();
    const QVariant nomeAnterior =
        FMainTable.FieldByName(QStringLiteral("NOME_ARQUIVO"))->AsVariant();
    // The file is written with its own name in a private folder beside its place (the export
    // checks the name), and renamed over its place at the end.
    const QFileInfo destino(arquivo);
    // A folder in the destination's own directory keeps the rename within one file system. For
    // /dados/r1.txt the export writes something like /dados/.remessa-AbC123/r1.txt. If the folder
    // cannot be created, the export writes straight to the destination and the rename is skipped.
    // The folder and anything left in it are removed when rascunho goes out of scope.
    QTemporaryDir rascunho(destino.absolutePath() + QStringLiteral("/.remessa-XXXXXX"));
    const QString temporario = rascunho.isValid() ? rascunho.filePath(destino.fileName()) : arquivo;
    // A transaction that the caller already opened is neither committed nor rolled back here; that
    // stays with the caller.
    const bool propria = !FDatabase.InTransaction();
    if (propria)
        FDatabase.StartTransaction();
    bool gravado = false;
    bool enviado = false;
    try {
        // The moment of sending comes from the database clock, so it does not depend on the
        // workstation's.
        TQuery agora;
        agora.SetDatabaseName(FDatabase.DatabaseName());
        agora.SQL()->SetText(QStringLiteral("SELECT SYSDATE AGORA FROM DUAL"));
        agora.Open();
        FMainTable.Edit();
        FMainTable.FieldByName(QStringLiteral("DATA_ENVIO"))
            ->SetAsDateTime(agora.FieldByName(QStringLiteral("AGORA"))->AsDateTime());
        FMainTable.FieldByName(QStringLiteral("NOME_ARQUIVO"))->SetAsString(arquivo);
        FMainTable.Post();
        // The export asks for its target through ArquivoRemessa, so this must be set before the
        // call. The row already holds the final path, not the temporary one.
        FArquivoRemessa = temporario;
        // The conversion to the interface pointer must come before the cast: the interface is a
        // second base of this class, so its address differs from that of the QDialog part.
        ICustodiaRemessa *tela = this;
        FEnvia(reinterpret_cast<void **>(&tela));
        // The row goes to the database after the export has returned, so an export that throws
        // leaves nothing applied.
        FMainTable.ApplyUpdates();
        if (propria)
            FDatabase.Commit();
        FMainTable.CommitUpdates();
        // From here on a rollback no longer helps. A failure before this line cancels the cached
        // edit; one after it needs the opposite update.
        gravado = true;
        if (temporario != arquivo && std::rename(QFile::encodeName(temporario).constData(),
                                                 QFile::encodeName(arquivo).constData()) != 0)
            throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                .arg(arquivo, SysErrorMessage(errno)));
        enviado = true;
    } catch (const EAbort &) {
        // The silent abort: whoever stopped the work has told the user already.
    } catch (const Exception &e) {
        MostraErro(e.Message());
    } catch (const std::exception &e) {
        MostraErro(QString::fromLocal8Bit(e.what()));
    }
    // Cancel deals with an edit that never reached Post, and CancelUpdates then drops a change
    // that was posted but not committed.
    if (!enviado && !gravado) {
        if (propria && FDatabase.InTransaction())
            FDatabase.Rollback();
        if (FMainTable.State() == dsEdit)
            FMainTable.Cancel();
        FMainTable.CancelUpdates();
    } else if (!enviado) {
        DesfazEnvio(lote, envioAnterior, nomeAnterior);
    }
    // The temporary path is about to disappear, so the screen reports the requested one again.
    FArquivoRemessa = arquivo;
    // Reopening reads the batch as the database now holds it, whichever way the sending ended, and
    // Locate returns to it.
    FMainTable.Close();
    FMainTable.Open();
    FMainTable.Locate(QStringLiteral("ID_CUSTODIA_CHEQUE"), lote);
    Atualiza();
    return enviado;
}

// The batch's marking as sent, undone after its file could not take its name.
void TF_RemessaCustodiaCheque::DesfazEnvio(double lote, const QVariant &envio, const QVariant &nome)
{
    // This writes directly, outside the batch query's cache, which was already cleared. An error
    // is shown and goes no further, so Envia still reopens its list and returns false.
    try {
        TQuery desfaz;
        desfaz.SetDatabaseName(FDatabase.DatabaseName());
        desfaz.SQL()->SetText(
            QStringLiteral("UPDATE ORLEX_FIN.CUSTODIA_CHEQUE\n"
                           "   SET DATA_ENVIO = :DATA_ENVIO, NOME_ARQUIVO = :NOME_ARQUIVO\n"
                           " WHERE ID_CUSTODIA_CHEQUE = :ID_CUSTODIA_CHEQUE"));
        desfaz.ParamByName(QStringLiteral("DATA_ENVIO"))->SetValue(envio);
        desfaz.ParamByName(QStringLiteral("NOME_ARQUIVO"))->SetValue(nome);
        desfaz.ParamByName(QStringLiteral("ID_CUSTODIA_CHEQUE"))->SetValue(lote);
        TTransactionGuard transacao(&FDatabase);
        desfaz.ExecSQL();
        transacao.Commit();
    } catch (const std::exception &e) {
        MostraErro(QString::fromLocal8Bit(e.what()));
    }
}

void TF_RemessaCustodiaCheque::B_EnviarClick()
{
    if (FMainTable.IsEmpty())
        return;
    const QString arquivo = QFileDialog::getSaveFileName(
        this, QStringLiteral("Arquivo de remessa"), QString(),
        QStringLiteral("Arquivos de remessa (*.txt *.rem);;Todos os arquivos (*)"));
    // A cancelled dialog gives an empty name. The dialog itself asks before an existing file is
    // chosen, so there is no second question here.
    if (arquivo.isEmpty())
        return;
    if (Envia(arquivo))
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("Arquivo gerado: %1").arg(arquivo));
}

void TF_RemessaCustodiaCheque::Atualiza()
{
    // The record number is kept across the filling of the grid and restored after it. It is not
    // above 0 when there is no current record, and then no row is selected. MostraCheques is
    // called directly because the selection handler ignores a row that is already current.
    const int atual = FMainTable.RecNo();
    PreencheGrade(FGradeLotes, &FMainTable,
                  {{"ID_CUSTODIA_CHEQUE", "Lote", TFormatoColuna::Numero},
                   {"DATA", "Data"},
                   {"CODIGO_AGENCIA", "Agência"},
                   {"NUMERO_CONTA", "Conta"},
                   {"QTDE_CHEQUES", "Cheques", TFormatoColuna::Numero},
                   {"DATA_ENVIO", "Enviado em"},
                   {"NOME_ARQUIVO", "Arquivo"}});
    if (atual > 0) {
        FMainTable.SetRecNo(atual);
        FGradeLotes->setCurrentCell(atual - 1, 0);
    }
    MostraCheques();
}

void TF_RemessaCustodiaCheque::MostraCheques()
{
    // The value goes to the file in cents; the grid shows it in reais.
    if (TField *valor = FRemessaChequesCustodia.FindField(QStringLiteral("VALOR_CHEQUE")))
        valor->OnGetText = [](TField *campo, QString &texto, bool) {
            texto = campo->IsNull()
                        ? QString()
                        : FormatFloat(QStringLiteral(",0.00"), campo->AsString().toDouble() / 100);
        };
    PreencheGrade(FGradeCheques, &FRemessaChequesCustodia,
                  {{"SEQUENCIAL_LINHA", "Linha", TFormatoColuna::Numero},
                   {"CODIGO_BARRA", "CMC-7"},
                   {"VALOR_CHEQUE", "Valor", TFormatoColuna::Dinheiro},
                   {"VENCIMENTO", "Vencimento"},
                   {"CGC", "CNPJ/CPF do emitente", TFormatoColuna::Documento}});
}

void TF_RemessaCustodiaCheque::MostraErro(const QString &texto)
{
    // A hidden screen or the offscreen platform has nobody to close a modal box, so the text goes
    // to the log instead of blocking the call.
    if (isVisible() && qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("offscreen"))
        QMessageBox::critical(this, windowTitle(), texto);
    else
        qWarning("%s", qPrintable(texto));
}

} // namespace orlex::host
