// The customer register's occurrence, block, sales-agent, label-model, price-table and CNAE
// tabs, offscreen on a copy of the demo database, opened as the entity detail opens it: the
// lists the demo's customers show, the occurrence and representative record windows driven as a
// user does, the attachment written under its base name into the private folder and handed to
// the desktop, the removed representative revived, the defaults of price tables and CNAE codes;
// every write inside the entity detail's transaction (a rollback of it finds the database as it
// was), a write refused by the database leaving nothing behind, and no child row for a customer
// whose save failed.
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/U_Funcoes.h"
#include "partners/NovosComponentes.h"
#include "partners/PartnersForms.h"
#include "partners/U_Entidade2_Cliente.h"
#include "partners/U_Entidade2_ClienteCateg.h"
#include "partners/U_Entidade2_Cliente_Agente.h"
#include "partners/U_Entidade2_Cliente_Detalhe_Historico_Ocorrencia.h"
#include "partners/U_Entidade2_Detalhe.h"
#include "tests/partners/ClienteFixture.h"

#include "platform/db/engine/SqliteAccess.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

#include <memory>

using orlex::test::Click;

namespace {

class ClienteOcorrencias : public ClienteFixture {
protected:
    void SetUp() override
    {
        ClienteFixture::SetUp();
        orlex::frame::SetManipuladorArquivo([this](const QString &verbo, const QString &arquivo) {
            Entregues << verbo + u' ' + arquivo;
            return true;
        });
    }
    void TearDown() override
    {
        orlex::frame::SetManipuladorArquivo({});
        orlex::frame::SetEscolheArquivoAbrir({});
        ClienteFixture::TearDown();
    }
    // The grid's rows as the user reads them: each row's texts of the given columns.
    static QStringList Linhas(TDBGrid *grid, std::initializer_list<const char *> campos)
    {
        TDataSet *d = grid->DataSource()->DataSet();
        QStringList linhas;
        for (int r = 1; r <= d->RecordCount(); ++r) {
            QStringList l;
            for (const char *c : campos)
                l << d->RowDisplayText(r, d->FieldByName(QLatin1String(c)));
            linhas << l.join(u'|');
        }
        return linhas;
    }
    static void Escolhe(TCustomRadioGroup *grupo, int item)
    {
        QList<QRadioButton *> botoes;
        for (QRadioButton *b : grupo->Widget()->findChildren<QRadioButton *>())
            if (b->isVisible())
                botoes << b;
        ASSERT_GT(botoes.size(), item);
        botoes[item]->click();
        QApplication::processEvents();
    }
    // The user types into the edit and stays in it.
    static void Escreve(TWinControl *edit, const QString &texto)
    {
        edit->SetFocus();
        QApplication::processEvents();
        orlex::test::Type(edit, texto);
    }
    int Ocorrencias(int cliente)
    {
        return Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.OCORRENCIA_CLIENTE"
                                    " WHERE CODIGO_CLIENTE = :C"),
                     {{QStringLiteral("C"), cliente}});
    }
    QStringList Entregues;
};

using TJanelaOcorrencia = TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia;

// The natural person's occurrences, newest first, and its blocks, oldest first, with their
// texts; a picture of each tab; its product line and order category.
TEST_F(ClienteOcorrencias, TheListsShowTheOccurrencesNewestFirstAndTheBlocksOldestFirst)
{
    Abre(JoaoBatista);
    ClicaAba(C->TabSheet1);
    EXPECT_EQ(Linhas(C->DBGrid8, {"HISTORICO_REDUZIDO", "DESC_TIPO_CONSULTA",
                                  "DESCRICAO_MOTIVO_OCORRENCIA", "NOME_ARQUIVO"}),
              (QStringList{"Consulta Automática Sefaz|Sefaz||",
                           "Parecer do comercial para aumento de limite.|Outras||"
                           "parecer-comercial.txt",
                           "Apontamento de débito em atraso de fornecedor, já quitado.|SCPC Boa "
                           "Vista|DÉBITO EM ATRASO|",
                           "Consulta Serasa sem restrições.|Serasa||"}));
    EXPECT_EQ(C->DBGrid8->Columns(0)->Title(), QStringLiteral("Data"));
    EXPECT_FALSE(
        orlex::test::SavePicture(C.get(), QStringLiteral("TF_Entidade2_Cliente-Ocorrencias"))
            .isEmpty());
    ClicaAba(C->TsHitorico_Bloqueio);
    EXPECT_EQ(Linhas(C->DBGrid2, {"MOTIVO", "TIPO"}),
              (QStringList{"TÍTULOS EM ATRASO|Bloqueado", "LIBERADO APÓS PAGAMENTO|Desbloqueado"}));
    EXPECT_FALSE(orlex::test::SavePicture(C.get(), QStringLiteral("TF_Entidade2_Cliente-Bloqueios"))
                     .isEmpty());
    // Any type other than "B" reads "Desbloqueado".
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE"
                           " (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO, MOTIVO)"
                           " VALUES (9001, :C, SYSDATE, NULL, 'SEM TIPO')"),
            {{QStringLiteral("C"), Codigo(JoaoBatista)}});
    C->PassoOcorrencias(TPassoCliente::AbreBloqueio);
    EXPECT_EQ(Linhas(C->DBGrid2, {"TIPO"}).last(), QStringLiteral("Desbloqueado"));

    // Its product line with the refused establishments, and its default order category.
    ClicaSubAba("Linhas");
    EXPECT_EQ(Linhas(C->DBGrid_Linha,
                     {"CODIGO_LINHA", "DESCRICAO", "LIMITE_DATA_PRODUCAO", "SIF_BLOQUEADO"}),
              QStringList{"30|Laticínios|20|1234, 2201"});
    ClicaSubAba("TabSheet3");
    EXPECT_EQ(Linhas(C->DBGrid14, {"DESCRICAO", "DESCRICAO_DEFAULT"}), QStringList{"Venda|Sim"});
}

// A new occurrence starts as "Outras" at the server's clock; "SCPC Boa Vista" asks for its
// reason and keeps it, any other type drops it; the save is a piece of the detail's
// transaction, which a rollback undoes.
TEST_F(ClienteOcorrencias, ANewOccurrenceTakesItsDefaultsAndTheBureauReasonRule)
{
    Abre(JoaoBatista);
    const int cliente = Codigo(JoaoBatista);
    const int antes = Ocorrencias(cliente);
    ClicaAba(C->TabSheet1);
    const double agora = Valor(QStringLiteral("SELECT SYSDATE FROM DUAL")).toDouble();
    Script.OnModal([&](TForm *f) {
        auto *w = static_cast<TJanelaOcorrencia *>(f);
        TDataSet *q = C->Q_Ocorrencia;
        EXPECT_EQ(q->State(), dsInsert);
        EXPECT_EQ(q->FieldByName(QStringLiteral("TIPO_CONSULTA"))->AsString(), u"O");
        EXPECT_NEAR(q->FieldByName(QStringLiteral("DATA"))->AsFloat(), agora, 1.0 / 24 / 60);
        EXPECT_EQ(w->dbrgTipoOcorrencia->ItemIndex(), 5);
        EXPECT_FALSE(w->dblcMotivoOcorrencia->Enabled());
        EXPECT_TRUE(w->B_AnexarArquivo->Enabled());
        EXPECT_FALSE(
            orlex::test::SavePicture(w, QStringLiteral("TF_Entidade2_Cliente_Detalhe_Historico_"
                                                       "Ocorrencia"))
                .isEmpty());
        Escreve(w->dbmHistorico, QStringLiteral("Consulta ao SCPC: apontamento."));
        Escolhe(w->dbrgTipoOcorrencia, 4);
        EXPECT_TRUE(w->dblcMotivoOcorrencia->Enabled());
        // Without a reason the save is refused and the window stays.
        Script.Answer(mrOk);
        Click(w->B_Grava);
        EXPECT_EQ(Script.Last().Request.Text,
                  QStringLiteral("Atenção! Quando o Tipo Ocorrência for \"SCPC Boa Vista\" o "
                                 "Motivo Ocorrência deve ser informado."));
        EXPECT_EQ(w->ModalResult(), mrNone);
        q->FieldByName(QStringLiteral("BV_MOTIVO_OCORRENCIA"))->SetAsInteger(2);
        Click(w->B_Grava);
    });
    Click(C->btnAdicionaOcorrencia);
    EXPECT_EQ(Ocorrencias(cliente), antes + 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT TIPO_CONSULTA || '/' || BV_MOTIVO_OCORRENCIA || '/' ||"
                                   " HISTORICO || '/' || USUARIO FROM ORLEX_FIN.OCORRENCIA_CLIENTE"
                                   " WHERE CODIGO_CLIENTE = :C AND HISTORICO LIKE 'Consulta ao%'"),
                    {{QStringLiteral("C"), cliente}}),
              QStringLiteral("B/2/Consulta ao SCPC: apontamento./") + Session->Context().User);
    EXPECT_EQ(
        C->Q_Ocorrencia->FieldByName(QStringLiteral("DESCRICAO_MOTIVO_OCORRENCIA"))->AsString(),
        QStringLiteral("CHEQUE SEM FUNDOS"));

    // Switched to "Serasa" the reason is saved as 0.
    Script.OnModal([&](TForm *f) {
        auto *w = static_cast<TJanelaOcorrencia *>(f);
        EXPECT_TRUE(w->dblcMotivoOcorrencia->Enabled());
        Escolhe(w->dbrgTipoOcorrencia, 0);
        EXPECT_FALSE(w->dblcMotivoOcorrencia->Enabled());
        Click(w->B_Grava);
    });
    Click(C->btnModificaOcorrencia);
    EXPECT_EQ(Valor(QStringLiteral("SELECT TIPO_CONSULTA || '/' || BV_MOTIVO_OCORRENCIA FROM"
                                   " ORLEX_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = :C AND"
                                   " HISTORICO LIKE 'Consulta ao%'"),
                    {{QStringLiteral("C"), cliente}}),
              QStringLiteral("E/0"));
    // Nothing was committed: the detail's rollback takes it back.
    EXPECT_TRUE(Database->InTransaction());
    C.reset();
    Desfaz();
    EXPECT_EQ(Ocorrencias(cliente), antes);
}

// The tax authority's occurrence opens with its date, type and text fixed and cannot be
// deleted; another is deleted after the question, at once.
TEST_F(ClienteOcorrencias, ASefazOccurrenceIsReadOnlyAndCannotBeDeleted)
{
    Abre(JoaoBatista);
    const int cliente = Codigo(JoaoBatista);
    ClicaAba(C->TabSheet1);
    ASSERT_EQ(C->Q_Ocorrencia->FieldByName(QStringLiteral("TIPO_CONSULTA"))->AsString(), u"Z");
    Script.OnModal([](TForm *f) {
        auto *w = static_cast<TJanelaOcorrencia *>(f);
        EXPECT_TRUE(w->dbeData->ReadOnly());
        EXPECT_TRUE(w->dbmHistorico->ReadOnly());
        EXPECT_FALSE(w->dbrgTipoOcorrencia->Enabled());
        Click(w->B_Sair);
    });
    orlex::test::DoubleClick(C->DBGrid8);
    EXPECT_EQ(Script.ModalForms().size(), 1u);
    Script.Answer(mrOk);
    Click(C->btnExcluiOcorrencia);
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("Operação não Permitida! Não é possivel excluir uma ocorrência do "
                             "Tipo Ocorrência Sefaz."));
    const int antes = Ocorrencias(cliente);
    EXPECT_EQ(antes, 4);

    C->Q_Ocorrencia->Last(); // the Serasa consultation
    Script.Answer(mrNo);
    Click(C->btnExcluiOcorrencia);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Deseja excluir registro?"));
    EXPECT_EQ(Ocorrencias(cliente), antes);
    Script.Answer(mrYes);
    Click(C->btnExcluiOcorrencia);
    EXPECT_EQ(Ocorrencias(cliente), antes - 1);
    EXPECT_FALSE(C->Q_Ocorrencia->UpdatesPending());
    EXPECT_TRUE(Database->InTransaction());
}

// "Abrir Anexo" writes the stored bytes (else the text copy) under the stored name's base name
// into the user's private folder, readable by the user only, and hands it to the desktop; an
// occurrence without a file says so.
TEST_F(ClienteOcorrencias, AnAttachmentOpensFromThePrivateFolderUnderItsBaseName)
{
    const int cliente = Codigo(JoaoBatista);
    Executa(QStringLiteral("UPDATE ORLEX_FIN.OCORRENCIA_CLIENTE SET ARQUIVO_OCORRENCIA = :B,"
                           " NOME_ARQUIVO = :N WHERE CODIGO_CLIENTE = :C AND TIPO_CONSULTA = 'E'"),
            {{QStringLiteral("B"), QByteArray("%PDF-1.4\n\x01\x02 binario", 20)},
             {QStringLiteral("N"), QStringLiteral("C:\\Temp\\..\\relatorio serasa.pdf")},
             {QStringLiteral("C"), cliente}});
    Abre(JoaoBatista);
    ClicaAba(C->TabSheet1);
    const struct {
        const char *Historico;
        QString Nome;
        QByteArray Conteudo;
    } casos[] = {
        {"Parecer do comercial para aumento de limite.", QStringLiteral("parecer-comercial.txt"),
         QStringLiteral("Cliente pontual há seis anos; recomendamos limite de R$ 30.000,00.")
             .toUtf8()},
        {"Consulta Serasa sem restrições.", QStringLiteral("relatorio serasa.pdf"),
         QByteArray("%PDF-1.4\n\x01\x02 binario", 20)},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Historico);
        ASSERT_TRUE(
            C->Q_Ocorrencia->Locate(QStringLiteral("HISTORICO"), QString::fromUtf8(c.Historico)));
        Entregues.clear();
        Click(C->btnAbrirAnexo);
        const QString caminho = PegaDiretorioTemp() + c.Nome;
        EXPECT_EQ(Entregues, QStringList{QStringLiteral("open ") + caminho});
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.Conteudo);
        EXPECT_EQ(f.permissions() &
                      (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther |
                       QFileDevice::ReadOther | QFileDevice::ReadGroup),
                  QFileDevice::Permissions());
    }
    ASSERT_TRUE(C->Q_Ocorrencia->Locate(QStringLiteral("TIPO_CONSULTA"), QStringLiteral("Z")));
    Entregues.clear();
    Script.Answer(mrOk);
    Click(C->btnAbrirAnexo);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Não há aquivo em anexo! Verifique."));
    EXPECT_TRUE(Entregues.isEmpty());
}

// "Anexar Arquivo" saves the occurrence, then stores the chosen file's text, bytes and name;
// the occurrence then holds its one file.
TEST_F(ClienteOcorrencias, AttachingAFileStoresItsBytesAndName)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("contrato social.pdf"));
    const QByteArray bytes("%PDF-1.7\r\nconteudo\x00\x7f", 21);
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString filtro;
    orlex::frame::SetEscolheArquivoAbrir([&](const QString &, const QString &f) {
        filtro = f;
        return arquivo;
    });
    Abre(JoaoBatista);
    const int cliente = Codigo(JoaoBatista);
    ClicaAba(C->TabSheet1);
    Script.OnModal([&](TForm *f) {
        auto *w = static_cast<TJanelaOcorrencia *>(f);
        Escreve(w->dbmHistorico, QStringLiteral("Contrato social recebido."));
        Click(w->B_AnexarArquivo);
        EXPECT_FALSE(w->B_AnexarArquivo->Enabled());
        EXPECT_EQ(w->dbeNomeArquivo->Text(), QStringLiteral("contrato social.pdf"));
        Click(w->B_Grava);
    });
    Click(C->btnAdicionaOcorrencia);
    EXPECT_FALSE(filtro.isEmpty());
    const std::unique_ptr<TQuery> linha = orlex::partners::AbreConsulta(
        QStringLiteral("SELECT NOME_ARQUIVO, ARQUIVO_OCORRENCIA, HISTORICO"
                       "  FROM ORLEX_FIN.OCORRENCIA_CLIENTE"
                       " WHERE CODIGO_CLIENTE = :C AND HISTORICO LIKE 'Contrato%'"),
        {{QStringLiteral("C"), cliente}});
    ASSERT_FALSE(linha->IsEmpty());
    EXPECT_EQ(linha->Fields(0)->AsString(), QStringLiteral("contrato social.pdf"));
    EXPECT_EQ(linha->Fields(1)->Value().toByteArray(), bytes);
    EXPECT_EQ(linha->Fields(2)->AsString(), QStringLiteral("Contrato social recebido."));
}

// A customer whose save fails gets no occurrence and no representative: the child action stops
// with the save's message, no window opens, nothing is written.
TEST_F(ClienteOcorrencias, NoChildRowForACustomerWhoseSaveFailed)
{
    Abre(NovaParceria);
    ASSERT_EQ(C->qryCliente->State(), dsInsert);
    const int ocorrencias =
        Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.OCORRENCIA_CLIENTE"));
    const int agentes =
        Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE_REPRESENTANTE"));
    // The billing postal code is checked first: the customer stays unsaved; a new customer
    // never written takes no occurrence.
    TField *cep = C->qryCliente->FieldByName(QStringLiteral("CEP_COBRANCA"));
    const QString cepEntidade = cep->AsString();
    cep->Clear();
    Click(C->btnAdicionaOcorrencia);
    EXPECT_TRUE(Script.ModalForms().empty());
    // Its save answers false (the billing postal code is not found), then raises (no sales region
    // typed): both stop the action.
    Script.Answer(mrOk);
    Click(C->btnAdicionaAgente);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("CEP não encontrado!"));
    cep->SetAsString(cepEntidade);
    Script.Answer(mrOk);
    Click(C->btnAdicionaAgente);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("É necessário incluir a região de venda"));
    Script.Answer(mrOk);
    Click(C->btnAdicionaOcorrencia);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("É necessário incluir a região de venda"));
    EXPECT_TRUE(Script.ModalForms().empty());
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.OCORRENCIA_CLIENTE")),
              ocorrencias);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE_REPRESENTANTE")),
              agentes);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE WHERE ID_ENTIDADE = :I"),
                    {{QStringLiteral("I"), Id(NovaParceria)}}),
              0);
}

} // namespace

namespace {

// The head office's representatives: the list with the visit plan, a removed representative
// added again brings its old link back, the periodicity shows its day boxes, a change keeps the
// representative, "Exclui" marks the link removed with the server's clock and the user; a
// representative outside the region, or blocked, is refused; "Detalhes" is not built yet.
TEST_F(ClienteOcorrencias, RepresentativesAreRemovedAndRevivedWithTheirPlan)
{
    Abre(Cerealista);
    const int cliente = Codigo(Cerealista);
    const QHash<QString, QVariant> c{{QStringLiteral("C"), cliente}};
    const int linhas = Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE_REPRESENTANTE"
                                            " WHERE CODIGO_CLIENTE = :C"),
                             c);
    ClicaAba(C->TbsCliente_Repres);
    EXPECT_EQ(Linhas(C->DBGrid1, {"CODIGO_REPRESENTANTE", "FANTASIA", "ROTA_VISITA",
                                  "SEQUENCIA_VISITA", "DESCRICAO_PERIODICIDADE", "DESC_DIA_VISITA",
                                  "DESC_DIA_VISITA2", "DIA_MES_VISITA"}),
              QStringList{QStringLiteral("1001|José Ferreira|3|12|Bi-Semanal|Segunda|Quinta|")});
    EXPECT_FALSE(orlex::test::SavePicture(C.get(), QStringLiteral("TF_Entidade2_Cliente-Agentes"))
                     .isEmpty());

    // The removed representative typed again: its link comes back as it was, no second row.
    Script.OnModal([&](TForm *f) {
        auto *w = static_cast<TF_Entidade2_Cliente_Agente *>(f);
        EXPECT_TRUE(w->DBEdit1->Enabled());
        EXPECT_TRUE(w->DBComboBox1->Visible()); // a new link is weekly
        EXPECT_FALSE(w->DBComboBoxDias2->Visible());
        Escreve(w->DBEdit1, QStringLiteral("1007"));
        orlex::test::Press(w, Qt::Key_Tab);
        EXPECT_FALSE(w->dbeFantasia->Text().isEmpty());
        EXPECT_FALSE(
            orlex::test::SavePicture(w, QStringLiteral("TF_Entidade2_Cliente_Agente")).isEmpty());
        Click(w->B_Grava);
    });
    Click(C->btnAdicionaAgente);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE_REPRESENTANTE"
                                   " WHERE CODIGO_CLIENTE = :C"),
                    c),
              linhas);
    EXPECT_EQ(Linhas(C->DBGrid1, {"CODIGO_REPRESENTANTE", "ROTA_VISITA", "DESCRICAO_PERIODICIDADE",
                                  "DIA_MES_VISITA"}),
              (QStringList{"1001|3|Bi-Semanal|", "1007|7|Mensal|15"}));

    // Modified: the representative is fixed, "Mensal" shows only the day of the month, "Diário"
    // no day box; the save clears the days the plan does not use.
    ASSERT_TRUE(C->Q_ClienteRepresentante->Locate(QStringLiteral("CODIGO_REPRESENTANTE"), 1007));
    Script.OnModal([](TForm *f) {
        auto *w = static_cast<TF_Entidade2_Cliente_Agente *>(f);
        EXPECT_FALSE(w->DBEdit1->Enabled());
        EXPECT_FALSE(w->b_agente->Enabled());
        EXPECT_TRUE(w->DBComboBoxDiaMes->Visible());
        EXPECT_EQ(w->DBComboBoxDiaMes->Top(), 210);
        EXPECT_FALSE(w->DBComboBox1->Visible());
        Escolhe(w->DBRadioGroup1, 1);
        EXPECT_TRUE(w->DBComboBox1->Visible());
        EXPECT_TRUE(w->DBComboBoxDias2->Visible());
        EXPECT_FALSE(w->DBComboBoxDiaMes->Visible());
        Escolhe(w->DBRadioGroup1, 4);
        EXPECT_FALSE(w->DBComboBox1->Visible());
        EXPECT_FALSE(w->DBComboBoxDias2->Visible());
        EXPECT_FALSE(w->DBComboBoxDiaMes->Visible());
        EXPECT_FALSE(w->lblDiaSemana->Visible());
        Click(w->B_Grava);
    });
    orlex::test::DoubleClick(C->DBGrid1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT PERIODICIDADE_VISITA || '/' || NVL(DIA_MES_VISITA, 0)"
                                   "  FROM ORLEX_FIN.CLIENTE_REPRESENTANTE"
                                   " WHERE CODIGO_CLIENTE = :C AND CODIGO_REPRESENTANTE = 1007"),
                    c),
              QStringLiteral("D/0"));

    // Removed: stamped, out of the list.
    ASSERT_TRUE(C->Q_ClienteRepresentante->Locate(QStringLiteral("CODIGO_REPRESENTANTE"), 1007));
    Script.Answer(mrYes);
    Click(C->btnExcluiAgente);
    EXPECT_EQ(Valor(QStringLiteral("SELECT USUARIO_EXCLUSAO FROM ORLEX_FIN.CLIENTE_REPRESENTANTE"
                                   " WHERE CODIGO_CLIENTE = :C AND CODIGO_REPRESENTANTE = 1007"
                                   "   AND TRUNC(DATA_EXCLUSAO) = TRUNC(SYSDATE)"),
                    c),
              Session->Context().User);
    EXPECT_EQ(C->Q_ClienteRepresentante->RecordCount(), 1);

    // A representative of another region, then a blocked one of the region.
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.HIST_BLOQUEIO_REPRESENTANTE"
                           " (ID_HISTORICO_BLOQUEIO, CODIGO_REPRESENTANTE, DATA, TIPO, MOTIVO)"
                           " VALUES (9001, 1007, SYSDATE, 'B', 'INATIVO')"));
    Script.OnModal([&](TForm *f) {
        auto *w = static_cast<TF_Entidade2_Cliente_Agente *>(f);
        Script.Answer(mrOk);
        Escreve(w->DBEdit1, QStringLiteral("1002"));
        orlex::test::Press(w, Qt::Key_Tab);
        EXPECT_EQ(Script.Last().Request.Text,
                  QStringLiteral("O agente não pertence a região desse cliente!"));
        EXPECT_TRUE(w->dbeFantasia->Text().isEmpty());
        Script.Answer(mrOk);
        Escreve(w->DBEdit1, QStringLiteral("\b\b\b\b1007"));
        orlex::test::Press(w, Qt::Key_Tab);
        EXPECT_EQ(Script.Last().Request.Text,
                  QStringLiteral("Não é possível realizar esta operação com um agente "
                                 "bloqueado !"));
        Script.Answer(mrOk);
        Click(w->B_Grava);
        EXPECT_EQ(Script.Last().Request.Text,
                  QStringLiteral("Não é possível realizar esta operação com um agente "
                                 "bloqueado !"));
        EXPECT_EQ(w->ModalResult(), mrNone);
        C->Q_ClienteRepresentante->Cancel();
        Click(w->B_Sair);
    });
    Click(C->btnAdicionaAgente);
    EXPECT_FALSE(Valor(QStringLiteral("SELECT DATA_EXCLUSAO FROM ORLEX_FIN.CLIENTE_REPRESENTANTE"
                                      " WHERE CODIGO_CLIENTE = :C AND CODIGO_REPRESENTANTE = 1007"),
                       c)
                     .isNull());

    Script.Answer(mrOk);
    Click(C->btnDetalhesAgente);
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("A janela de cadastro de representantes ainda não está disponível "
                             "nesta versão."));
    // The revival and removal stayed inside the detail's transaction.
    EXPECT_TRUE(Database->InTransaction());
    C.reset();
    Desfaz();
    EXPECT_TRUE(Valor(QStringLiteral("SELECT DATA_EXCLUSAO FROM ORLEX_FIN.CLIENTE_REPRESENTANTE"
                                     " WHERE CODIGO_CLIENTE = :C AND CODIGO_REPRESENTANTE = 1007"),
                      c)
                    .isValid());
}

// A label model is chosen among the active shipping labels the customer does not have yet and
// written at once; a price table among the tables not cancelled, the first the default; a
// second default is refused; a customer whose type keeps the standard table can change none.
TEST_F(ClienteOcorrencias, LabelModelsAndPriceTablesKeepTheirRules)
{
    Abre(Cerealista);
    const QHash<QString, QVariant> c{{QStringLiteral("C"), Codigo(Cerealista)}};
    ClicaSubAba("TabSheet2");
    EXPECT_EQ(Linhas(C->DBGrid_Etiqueta, {"DESCRICAO"}), QStringList{"ETIQUETA CAIXA 10X15"});
    EXPECT_FALSE(
        orlex::test::SavePicture(C.get(), QStringLiteral("TF_Entidade2_Cliente-ModeloEtiqueta"))
            .isEmpty());
    Script.OnModal([](TForm *f) {
        auto *p = static_cast<TF_PesquisaGlobal *>(f);
        EXPECT_EQ(p->Query->RecordCount(), 1);
        EXPECT_EQ(p->Query->Fields(1)->AsString(), QStringLiteral("ETIQUETA PALETE"));
        Click(p->B_OK);
    });
    Click(C->btnAdicionaEtiqueta);
    EXPECT_EQ(Linhas(C->DBGrid_Etiqueta, {"DESCRICAO"}),
              (QStringList{"ETIQUETA CAIXA 10X15", "ETIQUETA PALETE"}));
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE_ETIQUETA"
                                   " WHERE CODIGO_CLIENTE = :C"),
                    c),
              2);
    Script.Answer(mrYes);
    Click(C->btnExcluiEtiqueta);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE_ETIQUETA"
                                   " WHERE CODIGO_CLIENTE = :C"),
                    c),
              1);

    // The customer's type keeps the standard price table.
    ClicaSubAba("TabSheet4");
    EXPECT_TRUE(C->cxGridTabelaPrecoDBTableView1->ReadOnly());
    for (TButton *b : {C->btnAdicionaTabelaPreco, C->btnExcluiTabelaPreco}) {
        Script.Answer(mrOk);
        Click(b);
        EXPECT_EQ(Script.Last().Request.Text,
                  QStringLiteral("Atenção! O Tipo deste cliente utiliza Tabela de Preço Padrão, "
                                 "favor realizar a manutenção no Tipo de Cliente  2 - ATACADO"));
    }
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE_TABELA_PRECO"
                                   " WHERE CODIGO_CLIENTE = :C"),
                    c),
              1);
    // Once the customer's type no longer keeps it (a change of the type).
    C->V_UtilizaTabelaPrecoPadrao = false;
    ClicaSubAba("TabSheet6");
    ClicaSubAba("TabSheet4");
    EXPECT_FALSE(C->cxGridTabelaPrecoDBTableView1->ReadOnly());
    EXPECT_EQ(Linhas(C->cxGridTabelaPrecoDBTableView1, {"NUMERO_TABELA", "PADRAO"}),
              QStringList{"10|1"});
    QStringList oferecidas;
    Script.OnModal([&](TForm *f) {
        auto *p = static_cast<TF_PesquisaGlobal5 *>(f);
        for (p->Query->First(); !p->Query->Eof(); p->Query->Next())
            oferecidas << p->Query->Fields(0)->AsString();
        ASSERT_TRUE(p->Query->Locate(QStringLiteral("Código"), 20));
        Click(p->B_OK);
    });
    Click(C->btnAdicionaTabelaPreco);
    oferecidas.sort();
    EXPECT_EQ(oferecidas,
              (QStringList{"20", "21", "40"})); // not the cancelled one, nor the default
    EXPECT_EQ(Linhas(C->cxGridTabelaPrecoDBTableView1, {"NUMERO_TABELA", "PADRAO"}),
              (QStringList{"10|1", "20|0"}));
    // Its "Padrão" ticked: posted at once, and refused while table 10 is the default.
    QAbstractItemModel *celulas = C->cxGridTabelaPrecoDBTableView1->View()->model();
    Script.Answer(mrOk);
    ASSERT_TRUE(celulas->setData(celulas->index(1, 2), Qt::Checked, Qt::CheckStateRole));
    QApplication::processEvents();
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("Atenção! Marque somente uma tabela de preço como padrão!"));
    EXPECT_EQ(C->Q_TabelaPreco->State(), dsEdit);
    C->Q_TabelaPreco->Cancel();
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE_TABELA_PRECO"
                                   " WHERE CODIGO_CLIENTE = :C AND PADRAO = 1"),
                    c),
              1);

    EXPECT_FALSE(
        orlex::test::SavePicture(C.get(), QStringLiteral("TF_Entidade2_Cliente-TabelaPreco"))
            .isEmpty());
}

// CNAE codes: the first is the default, a second is not and cannot be made one while the first
// is; a reseller's code turns "Consumidor Final" off when the configuration asks, and what the
// user typed in the customer row and had not saved stays; the default deleted, the register
// cannot close without one.
TEST_F(ClienteOcorrencias, CnaeCodesKeepOneDefaultAndTheFinalConsumerFlag)
{
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET ATUALIZA_CONSUMIDOR_FINAL = 1"));
    Executa(QStringLiteral("UPDATE ORLEX_FIN.CLIENTE SET CONSUMIDOR_FINAL = 1 WHERE CODIGO_CLIENTE"
                           " = :C"),
            {{QStringLiteral("C"), Codigo(Cerealista)}});
    Abre(Cerealista);
    const QHash<QString, QVariant> c{{QStringLiteral("C"), Codigo(Cerealista)}};
    ClicaSubAba("TabSheet6");
    EXPECT_EQ(Linhas(C->CXG_CNAEDBTV, {"CODIGO_CNAE", "PADRAO"}), QStringList{"1061-9/01|1"});
    EXPECT_FALSE(
        orlex::test::SavePicture(C.get(), QStringLiteral("TF_Entidade2_Cliente-CNAE")).isEmpty());
    // Typed and not saved.
    C->qryCliente->FieldByName(QStringLiteral("CONTATO"))->SetAsString(QStringLiteral("NOVO"));
    Script.OnModal([](TForm *f) {
        auto *p = static_cast<TF_PesquisaGlobal5 *>(f);
        EXPECT_EQ(p->Query->RecordCount(), 3); // not the one it has
        ASSERT_TRUE(p->Query->Locate(QStringLiteral("Código"), QStringLiteral("4623-1/09")));
        Click(p->B_OK);
    });
    Click(C->btnAdicionaCNAE);
    EXPECT_EQ(Linhas(C->CXG_CNAEDBTV, {"CODIGO_CNAE", "PADRAO", "REVENDA"}),
              (QStringList{"1061-9/01|1|0", "4623-1/09|0|1"}));
    EXPECT_EQ(C->qryCliente->State(), dsEdit);
    EXPECT_EQ(C->qryCliente->FieldByName(QStringLiteral("CONTATO"))->AsString(),
              QStringLiteral("NOVO"));
    EXPECT_EQ(C->qryCliente->FieldByName(QStringLiteral("CONSUMIDOR_FINAL"))->AsInteger(), 0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT CONSUMIDOR_FINAL FROM ORLEX_FIN.CLIENTE"
                                   " WHERE CODIGO_CLIENTE = :C"),
                    c)
                  .toInt(),
              0);

    // A second default is refused.
    ASSERT_TRUE(
        C->Q_CNAECliente->Locate(QStringLiteral("CODIGO_CNAE"), QStringLiteral("4623-1/09")));
    // The check box of the column "Padrão" ticked: the row is posted at once, and refused.
    QAbstractItemModel *celulas = C->CXG_CNAEDBTV->View()->model();
    Script.Answer(mrOk);
    ASSERT_TRUE(celulas->setData(celulas->index(1, 2), Qt::Checked, Qt::CheckStateRole));
    QApplication::processEvents();
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("ATENÇÃO: É permitido informar apenas 1 (um) CNAE marcado como "
                             "padrão"));
    EXPECT_EQ(C->Q_CNAECliente->FieldByName(QStringLiteral("PADRAO"))->AsInteger(), 0);
    QApplication::processEvents();
    EXPECT_EQ(C->Q_CNAECliente->State(), dsBrowse);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.CNAE_CLIENTE"
                                   " WHERE CODIGO_CLIENTE = :C AND PADRAO = 1"),
                    c),
              1);

    // The default deleted: saved, the register asks for a default before it closes.
    ASSERT_TRUE(
        C->Q_CNAECliente->Locate(QStringLiteral("CODIGO_CNAE"), QStringLiteral("1061-9/01")));
    Script.Answer(mrYes);
    Click(C->btnExcluiCNAE);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Deseja excluir o registro?"));
    EXPECT_EQ(C->ContaCNAEPadrao(), 0);
    EXPECT_EQ(C->qryCliente->FieldByName(QStringLiteral("CONTATO"))->AsString(),
              QStringLiteral("NOVO"));
    Click(C->B_Grava);
    EXPECT_EQ(C->ModalResult(), mrOk);
    Script.Answer(mrOk);
    C->Close();
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("ATENÇÃO: Para clientes que possuem CNAEs cadastrados, é necessário "
                             "eleger um padrão!\nPor favor, verifique na aba Dados Pessoais!"));
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT CONTATO FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C"), c),
        QStringLiteral("NOVO"));
    EXPECT_TRUE(C->Widget()->isVisible());
    EXPECT_EQ(C->PageControl1->ActivePage(), C->tsPreferencias);
    EXPECT_TRUE(Database->InTransaction());
}

// A list write that the database refuses: its message, the list's change given up, nothing of
// it written, the detail's transaction and its earlier work kept.
TEST_F(ClienteOcorrencias, AListWriteTheDatabaseRefusesLeavesNothingBehind)
{
    Abre(Cerealista);
    const QHash<QString, QVariant> c{{QStringLiteral("C"), Codigo(Cerealista)}};
    sqlite3 *banco = orlex::engine::SqliteHandleOf(*Session);
    ASSERT_NE(banco, nullptr);
    ASSERT_EQ(sqlite3_exec(banco,
                           "CREATE TEMP TRIGGER recusa_etiqueta BEFORE INSERT ON "
                           "\"ORLEX_FIN.CLIENTE_ETIQUETA\" BEGIN SELECT RAISE(ABORT, "
                           "'etiqueta recusada'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    C->qryCliente->FieldByName(QStringLiteral("CONTATO"))->SetAsString(QStringLiteral("ANTES"));
    ClicaSubAba("TabSheet2");
    Script.OnModal([](TForm *f) { Click(static_cast<TF_PesquisaGlobal *>(f)->B_OK); });
    Script.Answer(mrOk);
    Click(C->btnAdicionaEtiqueta);
    EXPECT_TRUE(Script.Last().Request.Text.startsWith(
        QStringLiteral("Erro durante a gravação dos dados.")));
    EXPECT_FALSE(C->Q_Modelo_Etiqueta->UpdatesPending());
    EXPECT_EQ(Linhas(C->DBGrid_Etiqueta, {"DESCRICAO"}), QStringList{"ETIQUETA CAIXA 10X15"});
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE_ETIQUETA"
                                   " WHERE CODIGO_CLIENTE = :C"),
                    c),
              1);
    // The customer's save that the add ran first stays, inside the detail's transaction.
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT CONTATO FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C"), c),
        QStringLiteral("ANTES"));
    EXPECT_TRUE(Database->InTransaction());
    sqlite3_exec(banco, "DROP TRIGGER recusa_etiqueta", nullptr, nullptr, nullptr);
}

} // namespace

// An order category is added through its record window as the user types its code, an
// inactive one is refused, and the category deleted after the question; all inside the
// detail's transaction.
TEST_F(ClienteOcorrencias, OrderCategoriesAreAddedActiveOnlyAndDeleted)
{
    Abre(Cerealista);
    const QHash<QString, QVariant> c{{QStringLiteral("C"), Codigo(Cerealista)}};
    auto categorias = [&] {
        return Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.CATEGORIA_PEDIDO_CLIENTE"
                                    " WHERE CODIGO_CLIENTE = :C"),
                     c);
    };
    const int antes = categorias();
    ClicaSubAba("TabSheet3");
    const int venda = Valor(QStringLiteral("SELECT SEQUENCIAL_CATEGORIA_PEDIDO FROM"
                                           " ORLEX_VEN.CATEGORIA_PEDIDO WHERE DESCRICAO = 'Venda'"))
                          .toInt();
    Script.OnModal([&](TForm *f) {
        auto *w = static_cast<TF_Entidade2_ClienteCateg *>(f);
        EXPECT_EQ(C->Q_Categoria_Pedido_Cliente->State(), dsInsert);
        Escreve(w->dbSequencialCateg, QString::number(venda));
        Click(w->B_Grava);
    });
    Click(C->btnAdicionaCategoria);
    EXPECT_EQ(categorias(), antes + 1);
    ASSERT_TRUE(C->Q_Categoria_Pedido_Cliente->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"),
                                                      venda));
    EXPECT_EQ(C->Q_Categoria_Pedido_Cliente->FieldByName(QStringLiteral("DESCRICAO"))->AsString(),
              QStringLiteral("Venda"));
    EXPECT_FALSE(
        orlex::test::SavePicture(C.get(), QStringLiteral("TF_Entidade2_Cliente-CategoriaPedido"))
            .isEmpty());

    // The inactive category is not saved.
    const int inativa = Valor(QStringLiteral("SELECT SEQUENCIAL_CATEGORIA_PEDIDO FROM"
                                             " ORLEX_VEN.CATEGORIA_PEDIDO WHERE ATIVA = 0"))
                            .toInt();
    Script.OnModal([&](TForm *f) {
        auto *w = static_cast<TF_Entidade2_ClienteCateg *>(f);
        w->MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))
            ->SetAsInteger(inativa);
        Script.Answer(mrOk);
        Click(w->B_Grava);
        EXPECT_EQ(w->ModalResult(), mrNone);
        w->MainTable->Cancel();
        w->Close();
    });
    Click(C->btnAdicionaCategoria);
    EXPECT_EQ(categorias(), antes + 1);

    ASSERT_TRUE(C->Q_Categoria_Pedido_Cliente->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"),
                                                      venda));
    // The grid's popup menu: "Exclui" (Ctrl+Delete) clicks the button.
    auto *item = dynamic_cast<TMenuItem *>(C->FindComponent(QStringLiteral("mnuExcluiCategoria")));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(C->DBGrid14->PopupMenu(), nullptr);
    EXPECT_EQ(C->DBGrid14->PopupMenu()->Name(), QStringLiteral("pmCategoria"));
    EXPECT_EQ(item->Action()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    Script.Answer(mrYes);
    item->Click();
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Deseja excluir registro?"));
    EXPECT_EQ(categorias(), antes);
    EXPECT_TRUE(Database->InTransaction());
}

// A product line the customer has, with the SIF establishments it refuses listed as the
// server's routine joins them; another line added through its record window as the user types
// its code; the line deleted with its restrictions.
TEST_F(ClienteOcorrencias, ProductLinesShowTheirRefusedEstablishments)
{
    const int cliente = Codigo(Cerealista);
    Executa(QStringLiteral("INSERT INTO ORLEX_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA,"
                           " DESCRICAO) VALUES (900, 77, 'Embutidos')"));
    Executa(QStringLiteral("INSERT INTO ORLEX_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA,"
                           " DESCRICAO) VALUES (901, 78, 'Congelados')"));
    Executa(QStringLiteral("INSERT INTO ORLEX_VEN.LINHA_CLIENTE (ID_LINHA_CLIENTE,"
                           " SEQUENCIAL_LINHA, CODIGO_CLIENTE, LIMITE_DATA_PRODUCAO)"
                           " VALUES (9001, 900, :C, 30)"),
            {{QStringLiteral("C"), cliente}});
    for (const auto &[id, sif] : {std::pair{9001, 456}, std::pair{9002, 123}})
        Executa(QStringLiteral("INSERT INTO ORLEX_VEN.RESTRICAO_SIF_CLIENTE"
                               " (ID_RESTRICAO_SIF_CLIENTE, CODIGO_CLIENTE, CODIGO_SIF,"
                               " ID_LINHA_CLIENTE) VALUES (:I, :C, :S, 9001)"),
                {{QStringLiteral("I"), id},
                 {QStringLiteral("C"), cliente},
                 {QStringLiteral("S"), sif}});
    Abre(Cerealista);
    ClicaSubAba("Linhas");
    EXPECT_EQ(Linhas(C->DBGrid_Linha,
                     {"CODIGO_LINHA", "DESCRICAO", "LIMITE_DATA_PRODUCAO", "SIF_BLOQUEADO"}),
              QStringList{"77|Embutidos|30|456, 123"});
    Script.OnModal([&](TForm *f) {
        auto *w = static_cast<TF_Entidade2_ClienteLinha *>(f);
        Escreve(w->dbCodigoLinha, QStringLiteral("78"));
        Click(w->B_Grava);
    });
    Click(C->btnAdicionaLinha);
    EXPECT_EQ(Linhas(C->DBGrid_Linha, {"CODIGO_LINHA", "DESCRICAO", "SIF_BLOQUEADO"}),
              (QStringList{"77|Embutidos|456, 123", "78|Congelados|"}));
    EXPECT_FALSE(
        orlex::test::SavePicture(C.get(), QStringLiteral("TF_Entidade2_Cliente-Linhas")).isEmpty());
    // A click on the title "Descrição" sorts by it; the next one reverses.
    orlex::test::ClickTitle(C->DBGrid_Linha, 1);
    EXPECT_EQ(Linhas(C->DBGrid_Linha, {"DESCRICAO"}), (QStringList{"Congelados", "Embutidos"}));
    orlex::test::ClickTitle(C->DBGrid_Linha, 1);
    EXPECT_EQ(Linhas(C->DBGrid_Linha, {"DESCRICAO"}), (QStringList{"Embutidos", "Congelados"}));

    // A third establishment refused through the line's window, written at once.
    ASSERT_TRUE(C->Q_Cliente_Linha->Locate(QStringLiteral("CODIGO_LINHA"), 77));
    Script.OnModal([&](TForm *f) {
        auto *w = static_cast<TF_Entidade2_ClienteLinha *>(f);
        EXPECT_EQ(w->Q_RestricaoSIFCliente->RecordCount(), 2);
        Click(w->btnAdicionaSIF);
        ASSERT_EQ(w->Q_RestricaoSIFCliente->State(), dsInsert);
        // Typed into the new row's cell: posted and written at once.
        QAbstractItemModel *celulas = w->dbgRestricaoSIF->View()->model();
        ASSERT_TRUE(celulas->setData(celulas->index(celulas->rowCount() - 1, 0),
                                     QStringLiteral("789"), Qt::EditRole));
        QApplication::processEvents();
        EXPECT_EQ(w->Q_RestricaoSIFCliente->State(), dsBrowse);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.RESTRICAO_SIF_CLIENTE"
                                       " WHERE ID_LINHA_CLIENTE = 9001")),
                  3);
        Click(w->B_Grava);
    });
    Click(C->btnModificaLinha);
    EXPECT_EQ(Linhas(C->DBGrid_Linha, {"CODIGO_LINHA", "SIF_BLOQUEADO"}),
              (QStringList{"77|789, 456, 123", "78|"})); // by key: the sequence's is below 9001

    ASSERT_TRUE(C->Q_Cliente_Linha->Locate(QStringLiteral("CODIGO_LINHA"), 77));
    Script.Answer(mrYes);
    Click(C->btnExcluiLinha);
    EXPECT_EQ(Linhas(C->DBGrid_Linha, {"CODIGO_LINHA"}), QStringList{"78"});
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.RESTRICAO_SIF_CLIENTE"
                                   " WHERE ID_LINHA_CLIENTE = 9001")),
              0);
    EXPECT_TRUE(Database->InTransaction());
}
