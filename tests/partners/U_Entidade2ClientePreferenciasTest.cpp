// The customer register's "Preferências" and "Crédito" tabs, offscreen on a copy of the demo
// database, opened as the entity detail opens it: the filled customer's lists and fields shown
// (a picture of each tab), the collection species with their one default, the instructions and
// their complement, the fixed due days, the shipping-file and label layouts refused as the
// user types them, the credit requests and documents with their buttons, a new customer saved
// before its first child row (and the action stopped when it cannot be), and failures planted
// late in a child's save leaving the database as it was.
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "partners/NovosComponentes.h"
#include "partners/PartnersForms.h"
#include "partners/U_Entidade2_Cliente.h"
#include "partners/U_Entidade2_Cliente_Detalhe_Especie_Cobranca.h"
#include "partners/U_Entidade2_Cliente_Documento_Credito.h"
#include "partners/U_Entidade2_Cliente_Itens_Instrucao_Cobranca.h"
#include "partners/U_Entidade2_Cliente_Solicitacao_Credito.h"
#include "partners/U_Entidade2_Detalhe.h"
#include "tests/partners/ClienteFixture.h"

#include "platform/db/engine/SqliteAccess.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <sqlite3.h>

#include <memory>

using orlex::test::Click;

namespace {

class ClientePreferencias : public ClienteFixture {
protected:
    void SetUp() override
    {
        ClienteFixture::SetUp();
        // The server's clock of the demo's session, fixed.
        Session->Context().Clock = Agora;
    }
    // The user clicks a check box's square.
    static void Marca(TWinControl *caixa)
    {
        QTest::mouseClick(caixa->Widget(), Qt::LeftButton, {},
                          QPoint(8, caixa->Widget()->height() / 2));
        QApplication::processEvents();
    }
    // The rows of one of the customer's child tables, as "col|col;" text in key order.
    QString Linhas(const QString &sql, const QString &nome)
    {
        const std::unique_ptr<TQuery> q =
            orlex::partners::AbreConsulta(sql, {{QStringLiteral("C"), Codigo(nome)}});
        QString r;
        for (; !q->Eof(); q->Next()) {
            for (int i = 0; i < q->FieldCount(); ++i)
                r += q->Fields(i)->AsString() +
                     (i + 1 < q->FieldCount() ? QStringLiteral("|") : QString());
            r += u';';
        }
        return r;
    }
    QString Especies(const QString &nome)
    {
        return Linhas(QStringLiteral("SELECT ID_ESPECIE_COBRANCA, PADRAO FROM"
                                     " ORLEX_FIN.ESPECIE_COBRANCA_CLIENTE WHERE CODIGO_CLIENTE = :C"
                                     " ORDER BY ID_ESPECIE_COBRANCA_CLIENTE"),
                      nome);
    }
    // The test's own trigger "recusa" that refuses every row added to the table.
    void Recusa(const char *tabela)
    {
        ClienteFixture::Recusa(
            "recusa", (QByteArray("BEFORE INSERT ON \"") + tabela + '"').constData(), "recusado");
    }
    void Aceita() { Libera("recusa"); }

    const TDateTime Agora = 46373.4375; // 17/12/2026 10:30
};

// The filled head office: what each of the group's tabs shows, a picture of each, and the
// customer row's preference fields saved with the row.
TEST_F(ClientePreferencias, ShowsTheFilledCustomersPreferencesAndCredit)
{
    Abre(Cerealista);
    ClicaAba(C->PageControl1, C->tsPreferencias);
    EXPECT_EQ(C->PgCtrl_Preferencias->ActivePage(), Aba("TsEspecieCobranca"));
    EXPECT_EQ(C->dbtTipoTabela->Caption(), QStringLiteral("TABELA DE VENDA"));
    EXPECT_EQ(C->dbtTipoFaturamento->Caption(), QStringLiteral("FATURAMENTO NORMAL"));
    EXPECT_EQ(C->dbtArquivoExportarFaturamento->Caption(), QStringLiteral("NOTA FISCAL XML"));
    EXPECT_EQ(C->dbtLayoutEtiqueta->Caption(), QStringLiteral("Exportação padrão"));
    EXPECT_TRUE(C->DBCkB_Calcula_Icmsst_Antecipado->Checked());
    EXPECT_TRUE(C->RdG_MotivoAntecipacaoICMSST->Enabled());
    EXPECT_EQ(C->RdG_MotivoAntecipacaoICMSST->ItemIndex(), 1); // "Envia Guia Paga"
    EXPECT_FALSE(C->DBCHK_enviaemail->Checked());
    EXPECT_FALSE(C->DBEdit_LayoutExpedicao->Enabled());
    EXPECT_FALSE(C->btn_LayoutExpedicao->Enabled());
    EXPECT_EQ(C->cxDBCB_HorarioRecebimento->Text(), QStringLiteral("08:00 ÀS 17:00"));
    EXPECT_GE(C->cxDBCB_HorarioRecebimento->ComboBox()->count(), 1);
    EXPECT_EQ(C->DBRadioGroup1->ItemIndex(), 0); // "Usar moeda do parâmetro exportação"
    EXPECT_TRUE(C->DBCheckBox9->Checked());
    EXPECT_EQ(C->chkIgnorarConsulta->Hint(),
              QStringLiteral("Campo pode ser alterado nos parâmetros comerciais"));
    ASSERT_EQ(C->Q_Especie_Cobranca->RecordCount(), 2);
    EXPECT_EQ(C->Q_Especie_Cobranca->FieldByName(QStringLiteral("DESCRICAO_ESPECIE_COBRANCA"))
                  ->AsString(),
              QStringLiteral("Carteira"));
    EXPECT_EQ(C->Q_Especie_Cobranca->FieldByName(QStringLiteral("TIPO_COBRANCA"))->AsString(),
              QStringLiteral("Carteira"));
    EXPECT_EQ(C->Q_Especie_Cobranca->FieldByName(QStringLiteral("DESCRICAO_PADRAO"))->AsString(),
              QStringLiteral("Não"));
    EXPECT_EQ(C->DBGrid7->Columns(3)->Title(), QStringLiteral("Padrão"));
    EXPECT_FALSE(
        orlex::test::SavePicture(C.get(), QStringLiteral("Preferencias-Especie")).isEmpty());
    ClicaSubAba("TsInstrucaoCobranca");
    ASSERT_EQ(C->Q_Instrucao_Cliente->RecordCount(), 1);
    EXPECT_EQ(C->Q_Instrucao_Cliente->FieldByName(QStringLiteral("DESCRICAO"))->AsString(),
              QStringLiteral("Protestar"));
    EXPECT_FALSE(
        orlex::test::SavePicture(C.get(), QStringLiteral("Preferencias-Instrucao")).isEmpty());
    ClicaSubAba("tbDiasFixos");
    EXPECT_FALSE(C->chkDiasFixos->Checked());
    EXPECT_FALSE(C->grbDiasFixos->Enabled());
    EXPECT_FALSE(
        orlex::test::SavePicture(C.get(), QStringLiteral("Preferencias-DiasFixos")).isEmpty());
    ClicaSubAba("TabSheet5");
    EXPECT_TRUE(C->chkCobrarFreteVenda->Checked());
    EXPECT_EQ(C->cmdCombobox->Text(),
              QStringLiteral("0 - Contratação do Frete por conta do Remetente (CIF)"));
    EXPECT_EQ(C->Q_ModalidadeFrete->RecordCount(), 6);
    EXPECT_FALSE(orlex::test::SavePicture(C.get(), QStringLiteral("Preferencias-Frete")).isEmpty());

    ClicaAba(C->PageControl1, C->TbSCredito);
    EXPECT_EQ(C->dbeLimiteVigencia->Text(), QStringLiteral("25.000,00"));
    ASSERT_EQ(C->Q_Limite->RecordCount(), 1);
    EXPECT_EQ(C->Q_Limite->FieldByName(QStringLiteral("DESC_SITUACAO"))->AsString(),
              QStringLiteral("Aprovada"));
    EXPECT_EQ(C->Q_Limite->FieldByName(QStringLiteral("VALOR_SOLICITADO"))->DisplayText(),
              QStringLiteral("25.000,00"));
    EXPECT_TRUE(C->B_AdicionaLimite->Enabled());
    EXPECT_FALSE(C->B_ExcluiLimite->Enabled());
    EXPECT_TRUE(C->B_ModificaLimite->Enabled());
    ASSERT_EQ(C->Q_Documentacao->RecordCount(), 2);
    EXPECT_EQ(C->Q_Documentacao->FieldByName(QStringLiteral("DESCRICAO"))->AsString(),
              QStringLiteral("CONTRATO SOCIAL"));
    EXPECT_FALSE(C->B_RegistrarDocumento->Enabled()); // delivered
    C->Q_Documentacao->Next();
    EXPECT_TRUE(C->B_RegistrarDocumento->Enabled()); // pending
    EXPECT_TRUE(C->B_ExcluiDocumento->Enabled());
    EXPECT_FALSE(orlex::test::SavePicture(C.get(), QStringLiteral("Credito")).isEmpty());

    // The row's fields of the tab are saved with the customer.
    ClicaAba(C->PageControl1, C->tsPreferencias);
    Marca(C->DBCheckBox6);
    Digita(C->cxDBCB_HorarioRecebimento, QStringLiteral("13:00 às 18:00"));
    Click(C->B_Grava);
    EXPECT_EQ(C->ModalResult(), mrOk);
    EXPECT_EQ(Valor(QStringLiteral("SELECT REGIME_RICMS_DECRETO_49113 || '/' ||"
                                   " HORARIO_RECEBIMENTO FROM ORLEX_FIN.CLIENTE"
                                   " WHERE CODIGO_CLIENTE = :C"),
                    {{QStringLiteral("C"), Codigo(Cerealista)}})
                  .toString(),
              QStringLiteral("1/13:00 às 18:00"));
}

// The species: one that may not be a default is refused as one and added without the mark; a
// second default is refused with its warning and the first stays; a deletion is asked for and
// made only on "Sim". Every write stays inside the entity detail's open transaction.
TEST_F(ClientePreferencias, SpeciesKeepOneDefault)
{
    Abre(Cerealista);
    ClicaSubAba("TsEspecieCobranca");
    ASSERT_EQ(Especies(Cerealista), QStringLiteral("1|1;3|0;"));
    Script.Answer(mrOk);
    Script.OnModal([this](TForm *f) {
        auto *j = static_cast<TF_Entidade2_Cliente_Detalhe_Especie_Cobranca *>(f);
        EXPECT_EQ(j->Caption(), QStringLiteral("Detalhes Espécie Cobrança "));
        Digita(j, j->DBEdit3, QStringLiteral("2"));
        EXPECT_EQ(j->DBEdit4->Text(), QStringLiteral("Cobrança Itaú"));
        Marca(j->DBCheckBox1);
        EXPECT_FALSE(
            orlex::test::SavePicture(j, QStringLiteral("Janela-EspecieCobranca")).isEmpty());
        Click(j->B_Grava);
        EXPECT_EQ(Script.Last().Request.Text,
                  QStringLiteral("A Espécie de cobrança 2 - Cobrança Itaú, não possui permissão "
                                 "para ser utilizada como padrão! Por favor, verifique!"));
        EXPECT_EQ(Script.Last().Request.Type, mtError);
        EXPECT_TRUE(j->Visible());
        Marca(j->DBCheckBox1);
        Click(j->B_Grava);
    });
    Click(C->B_AdicionaEspecie);
    EXPECT_EQ(Especies(Cerealista), QStringLiteral("1|1;3|0;2|0;"));
    EXPECT_EQ(C->Q_Especie_Cobranca->FieldByName(QStringLiteral("DESCRICAO_PADRAO"))->AsString(),
              QStringLiteral("Não"));

    // The portfolio as a second default: refused, the window kept open, then left unsaved.
    ASSERT_TRUE(C->Q_Especie_Cobranca->Locate(QStringLiteral("ID_ESPECIE_COBRANCA"), 3));
    Script.Answer(mrOk);
    Script.Answer(IDNO);
    Script.Answer(mrNo);
    Script.OnModal([this](TForm *f) {
        auto *j = static_cast<TF_Entidade2_Cliente_Detalhe_Especie_Cobranca *>(f);
        EXPECT_EQ(j->DBEdit4->Text(), QStringLiteral("Carteira"));
        Marca(j->DBCheckBox1);
        Click(j->B_Grava);
        EXPECT_EQ(Script.Last().Request.Text,
                  QStringLiteral("ATENÇÃO: É permitido informar apenas 1 (uma) Espécie de Cobrança "
                                 "como padrão! Por favor verifique."));
        EXPECT_TRUE(j->Visible());
        EXPECT_EQ(j->MainTable->State(), dsEdit);
        Click(j->B_Sair);
    });
    orlex::test::DoubleClick(C->DBGrid7);
    EXPECT_EQ(Script.Shown().back().Request.Text,
              QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    EXPECT_EQ(Especies(Cerealista), QStringLiteral("1|1;3|0;2|0;"));
    EXPECT_EQ(C->Q_Especie_Cobranca->FieldByName(QStringLiteral("PADRAO"))->AsInteger(), 0);

    // Deleting Itaú's: "Não" keeps it, "Sim" deletes it.
    ASSERT_TRUE(C->Q_Especie_Cobranca->Locate(QStringLiteral("ID_ESPECIE_COBRANCA"), 2));
    Script.Answer(mrNo);
    Click(C->B_ExcluiEspecie);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Deseja excluir registro?"));
    EXPECT_EQ(Especies(Cerealista), QStringLiteral("1|1;3|0;2|0;"));
    Script.Answer(mrYes);
    Click(C->B_ExcluiEspecie);
    EXPECT_EQ(Especies(Cerealista), QStringLiteral("1|1;3|0;"));
    EXPECT_EQ(C->Q_Especie_Cobranca->RecordCount(), 2);
    EXPECT_TRUE(Database->InTransaction()); // the entity detail commits it
    EXPECT_EQ(C->qryCliente->State(), dsEdit);
}

// The instructions: one given as a value takes no complement, another does; the complement is
// written with the row.
TEST_F(ClientePreferencias, InstructionsTakeTheirComplementByKind)
{
    Abre(Cerealista);
    ClicaSubAba("TsInstrucaoCobranca");
    Script.OnModal([](TForm *f) {
        auto *j = static_cast<TF_Entidade2_Cliente_Itens_Instrucao_Cobranca *>(f);
        EXPECT_EQ(j->Caption(), QStringLiteral("Itens das Instruções de Cobrança"));
        Digita(j, j->DBEdit3, QStringLiteral("9"));
        EXPECT_EQ(j->DBEdit4->Text(), QStringLiteral("Pedido de baixa"));
        EXPECT_TRUE(j->DBEdit5->Enabled());
        Digita(j, j->DBEdit5, QStringLiteral("APÓS 30 DIAS"));
        EXPECT_FALSE(
            orlex::test::SavePicture(j, QStringLiteral("Janela-InstrucaoCobranca")).isEmpty());
        Digita(j, j->DBEdit3, QStringLiteral("3"));
        EXPECT_EQ(j->DBEdit4->Text(), QStringLiteral("Conceder abatimento"));
        EXPECT_FALSE(j->DBEdit5->Enabled());
        // Back to the other instruction: the only edit left to type in, so "Grava" takes it.
        Digita(j, j->DBEdit3, QStringLiteral("9"));
        Click(j->B_Grava);
    });
    Click(C->B_AdicionaInstrucao);
    const QString sql = QStringLiteral("SELECT CODIGO_INSTRUCAO_COBRANCA, COMPLEMENTO FROM"
                                       " ORLEX_FIN.INSTRUCAO_CLIENTE WHERE CODIGO_CLIENTE = :C"
                                       " ORDER BY ID_INSTRUCAO_CLIENTE");
    EXPECT_EQ(Linhas(sql, Cerealista),
              QStringLiteral("1|APÓS 5 DIAS DO VENCIMENTO;9|APÓS 30 DIAS;"));
    EXPECT_EQ(C->Q_Instrucao_Cliente->RecordCount(), 2);
    Script.Answer(mrYes);
    Click(C->B_ExcluiInstrucao);
    EXPECT_EQ(Linhas(sql, Cerealista), QStringLiteral("1|APÓS 5 DIAS DO VENCIMENTO;"));
}

// The code's search of the species' and instructions' windows (from its button, and F3 in the
// code): a cancelled search leaves the row alone; the code chosen fills it and its description.
TEST_F(ClientePreferencias, TheSpeciesAndInstructionWindowsSearchTheirCode)
{
    // The global search's row of the code chosen, or its "Cancela".
    auto pesquisa = [this](int codigo) {
        Script.OnModal([codigo](TForm *f) {
            auto *p = static_cast<TF_PesquisaGlobal *>(f);
            if (codigo == 0) {
                Click(p->B_Cancela);
                return;
            }
            ASSERT_TRUE(p->Query->Locate(QString::fromUtf8("Código"), codigo));
            Click(p->B_OK);
        });
    };
    Abre(Cerealista);
    ClicaSubAba("TsEspecieCobranca");
    Script.OnModal([&](TForm *f) {
        auto *j = static_cast<TF_Entidade2_Cliente_Detalhe_Especie_Cobranca *>(f);
        TField *codigo = j->MainTable->FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"));
        pesquisa(0);
        Click(j->b_especie);
        EXPECT_TRUE(codigo->IsNull());
        pesquisa(2);
        j->DBEdit3->SetFocus();
        orlex::test::Press(j, Qt::Key_F3);
        EXPECT_EQ(codigo->AsInteger(), 2);
        EXPECT_EQ(j->DBEdit4->Text(), QStringLiteral("Cobrança Itaú"));
        Click(j->B_Grava);
    });
    Click(C->B_AdicionaEspecie);
    EXPECT_EQ(Especies(Cerealista), QStringLiteral("1|1;3|0;2|0;"));

    ClicaSubAba("TsInstrucaoCobranca");
    Script.OnModal([&](TForm *f) {
        auto *j = static_cast<TF_Entidade2_Cliente_Itens_Instrucao_Cobranca *>(f);
        TField *codigo = j->MainTable->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"));
        pesquisa(0);
        Click(j->b_familia);
        EXPECT_TRUE(codigo->IsNull());
        pesquisa(9);
        j->DBEdit3->SetFocus();
        orlex::test::Press(j, Qt::Key_F3);
        EXPECT_EQ(codigo->AsInteger(), 9);
        EXPECT_EQ(j->DBEdit4->Text(), QStringLiteral("Pedido de baixa"));
        EXPECT_TRUE(j->DBEdit5->Enabled());
        pesquisa(3);
        Click(j->b_familia);
        EXPECT_EQ(codigo->AsInteger(), 3);
        EXPECT_EQ(j->DBEdit4->Text(), QStringLiteral("Conceder abatimento"));
        EXPECT_FALSE(j->DBEdit5->Enabled());
        Click(j->B_Grava);
    });
    Click(C->B_AdicionaInstrucao);
    EXPECT_EQ(Linhas(QStringLiteral("SELECT CODIGO_INSTRUCAO_COBRANCA FROM"
                                    " ORLEX_FIN.INSTRUCAO_CLIENTE WHERE CODIGO_CLIENTE = :C"
                                    " ORDER BY ID_INSTRUCAO_CLIENTE"),
                     Cerealista),
              QStringLiteral("1;3;"));
    EXPECT_TRUE(Database->InTransaction());
}

// A new customer's first species or instruction: with a billing postal code that is not
// registered the customer is not saved and no child row is written (the species action stops
// after the postal code's message, the instruction's after the save's); once the code is
// right the customer is saved first and the species written under its code.
TEST_F(ClientePreferencias, ANewCustomersFirstChildRowSavesItFirstOrStops)
{
    Abre(NovaParceria);
    ASSERT_EQ(C->qryCliente->State(), dsInsert);
    Digita(C->dbeRegiaoVenda, QStringLiteral("1"));
    Digita(C->DBESITUACAO, QStringLiteral("1"));
    Digita(C->DBEdit20, QStringLiteral("10"));
    const QString cep = Campo("CEP_COBRANCA")->AsString();
    Campo("CEP_COBRANCA")->SetAsString(QStringLiteral("99999-999"));
    const QHash<QString, QVariant> n{{QStringLiteral("N"), NovaParceria}};
    const QString clientes = QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE C JOIN"
                                            " ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE"
                                            " WHERE E.NOME = :N");
    const QString filhos =
        QStringLiteral("SELECT (SELECT COUNT(*) FROM ORLEX_FIN.ESPECIE_COBRANCA_CLIENTE) +"
                       " (SELECT COUNT(*) FROM ORLEX_FIN.INSTRUCAO_CLIENTE) FROM DUAL");
    const int antes = Conta(filhos);
    ClicaSubAba("TsEspecieCobranca");
    Script.Answer(mrOk);
    Click(C->B_AdicionaEspecie);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("O CEP 99999-999 não está cadastrado."));
    ClicaSubAba("TsInstrucaoCobranca");
    Script.Answer(mrOk);
    Click(C->B_AdicionaInstrucao);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("CEP não encontrado!"));
    EXPECT_EQ(Conta(clientes, n), 0);
    EXPECT_EQ(Conta(filhos), antes);
    EXPECT_TRUE(C->qryCliente->State() == dsInsert || C->qryCliente->State() == dsEdit);

    Campo("CEP_COBRANCA")->SetAsString(cep);
    ClicaSubAba("TsEspecieCobranca");
    Script.OnModal([](TForm *f) {
        auto *j = static_cast<TF_Entidade2_Cliente_Detalhe_Especie_Cobranca *>(f);
        Digita(j, j->DBEdit3, QStringLiteral("3"));
        Marca(j->DBCheckBox1);
        Click(j->B_Grava);
    });
    Click(C->B_AdicionaEspecie);
    EXPECT_EQ(Conta(clientes, n), 1);
    EXPECT_EQ(Especies(NovaParceria), QStringLiteral("3|1;"));
    EXPECT_EQ(
        Codigo(NovaParceria),
        Valor(QStringLiteral("SELECT CODIGO_ENTIDADE FROM ORLEX_VEN.ENTIDADE WHERE NOME = :N"), n)
            .toInt());
    EXPECT_EQ(C->qryCliente->State(), dsEdit);
}

// A database refusal planted in a child's save (after the customer's own save and the
// window's checks) leaves the database as it was, the row in its window in editing, and the
// entity detail's transaction open; the save goes through once the cause is gone.
TEST_F(ClientePreferencias, APlantedFailureInAChildsSaveLeavesTheDatabaseAsItWas)
{
    Abre(Cerealista);
    ClicaSubAba("TsEspecieCobranca");
    Recusa("ORLEX_FIN.ESPECIE_COBRANCA_CLIENTE");
    Script.OnModal([this](TForm *f) {
        auto *j = static_cast<TF_Entidade2_Cliente_Detalhe_Especie_Cobranca *>(f);
        Digita(j, j->DBEdit3, QStringLiteral("4"));
        EXPECT_THROW(j->Grava(), EDatabaseError);
        EXPECT_EQ(j->MainTable->State(), dsEdit);
        EXPECT_EQ(Especies(Cerealista), QStringLiteral("1|1;3|0;"));
        EXPECT_TRUE(Database->InTransaction());
        Aceita();
        Click(j->B_Grava);
    });
    Click(C->B_AdicionaEspecie);
    EXPECT_EQ(Especies(Cerealista), QStringLiteral("1|1;3|0;4|0;"));

    // The request's insert refused: no request, the window's row in editing.
    ClicaAba(C->PageControl1, C->TbSCredito);
    Recusa("ORLEX_FIN.LIMITE_SOLICITACAO");
    const int pedidos = Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.LIMITE_SOLICITACAO"));
    Script.Answer(mrNo);
    Script.OnModal([this, pedidos](TForm *f) {
        auto *j = static_cast<TF_Entidade2_Cliente_Solicitacao_Credito *>(f);
        Digita(j, j->DBEdit1, QStringLiteral("1000"));
        EXPECT_THROW(j->Grava(), EDatabaseError);
        EXPECT_EQ(j->MainTable->State(), dsEdit);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.LIMITE_SOLICITACAO")),
                  pedidos);
        Click(j->B_Sair);
    });
    Click(C->B_AdicionaLimite);
    Aceita();
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.LIMITE_SOLICITACAO")), pedidos);
    EXPECT_EQ(C->Q_Limite->RecordCount(), 1);
    EXPECT_TRUE(C->B_AdicionaLimite->Enabled());
    EXPECT_TRUE(Database->InTransaction());
}

// The shipping-label and shipping-file layouts typed by hand: each refusal with its text,
// the description emptied (the file layout's code too); a good one shown. Unticking the
// e-mailed shipping file disables the layout but keeps it.
TEST_F(ClientePreferencias, LayoutsTypedByHandAreChecked)
{
    Abre(Cerealista);
    ClicaAba(C->PageControl1, C->tsPreferencias);
    const QString antiga = Valor(QStringLiteral("SELECT ID_LAYOUT_EXP FROM ORLEX_VEN.LAYOUT_EXP"
                                                " WHERE ATIVO = 0"))
                               .toString();
    Marca(C->DBCHK_enviaemail);
    EXPECT_TRUE(C->DBEdit_LayoutExpedicao->Enabled());
    EXPECT_TRUE(C->btn_LayoutExpedicao->Enabled());
    const struct {
        TDBEdit *Edit;
        QString Texto, Mensagem, Descricao;
    } casos[] = {
        {C->DBE_LayoutEtiqueta, antiga,
         QStringLiteral("O Layout (%1) encontra-se inativo! Por favor, verifique! ").arg(antiga),
         QString()},
        {C->DBE_LayoutEtiqueta, QStringLiteral("99"),
         QStringLiteral("Layout (99) inexistente! Por favor, verifique!"), QString()},
        {C->DBE_LayoutEtiqueta, QStringLiteral("1"), QString(),
         QStringLiteral("Exportação padrão")},
        {C->DBEdit_LayoutExpedicao, QStringLiteral("2"),
         QStringLiteral("O Layout Arquivo escolhido não está Ativo!  Por favor, verifique o "
                        "Cadastro de Layout Arquivo Expedição/Recepção!"),
         QString()},
        {C->DBEdit_LayoutExpedicao, QStringLiteral("3"),
         QStringLiteral("O Layout Arquivo escolhido não é do Tipo \"Expedição\"!  Por favor, "
                        "verifique o Cadastro de Layout Arquivo Expedição/Recepção!"),
         QString()},
        {C->DBEdit_LayoutExpedicao, QStringLiteral("77"),
         QStringLiteral("O Layout Arquivo escolhido não existe ou ainda não foi cadastrado!"),
         QString()},
        {C->DBEdit_LayoutExpedicao, QStringLiteral("1"), QString(),
         QStringLiteral("EXPEDIÇÃO PADRÃO")},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Texto.toStdString() + " " + caso.Edit->Name().toStdString());
        const size_t vistos = Script.Shown().size();
        if (!caso.Mensagem.isEmpty())
            Script.Answer(mrOk);
        Digita(caso.Edit, caso.Texto);
        if (caso.Mensagem.isEmpty()) {
            EXPECT_EQ(Script.Shown().size(), vistos);
        } else {
            ASSERT_GT(Script.Shown().size(), vistos);
            EXPECT_EQ(Script.Last().Request.Text, caso.Mensagem);
            EXPECT_EQ(Script.Last().Request.Type, mtError);
            EXPECT_EQ(orlex::test::Focused(C.get()), caso.Edit);
        }
        const bool etiqueta = caso.Edit == C->DBE_LayoutEtiqueta;
        EXPECT_EQ(Campo(etiqueta ? "LAYOUT_ETQ_CLIENTE_DESCRICAO" : "DESCRICAO_LAYOUT")->AsString(),
                  caso.Descricao);
        if (!etiqueta) {
            EXPECT_EQ(Campo("ID_LAYOUT_ARQUIVO_EXP_REC")->IsNull(), caso.Descricao.isEmpty());
        }
    }
    Marca(C->DBCHK_enviaemail);
    EXPECT_FALSE(C->DBEdit_LayoutExpedicao->Enabled());
    EXPECT_FALSE(C->btn_LayoutExpedicao->Enabled());
    EXPECT_EQ(Campo("ID_LAYOUT_ARQUIVO_EXP_REC")->AsInteger(), 1);
    // The ICMS-ST advance: unticked, its reason disabled and set back to "Possui Liminar".
    Marca(C->DBCkB_Calcula_Icmsst_Antecipado);
    EXPECT_FALSE(C->RdG_MotivoAntecipacaoICMSST->Enabled());
    EXPECT_EQ(Campo("MOTIVO_ICMSST_ANTECIPADO")->AsInteger(), 0);
}

// The fixed due days of the natural person: weekdays shown and ticked into the text, the
// month's days typed through the key filter, the group disabled with the box unticked; the
// save keeps the kind's own values only.
TEST_F(ClientePreferencias, FixedDueDaysFollowTheirKind)
{
    Abre(JoaoBatista);
    ClicaSubAba("tbDiasFixos");
    EXPECT_TRUE(C->chkDiasFixos->Checked());
    EXPECT_TRUE(C->grbDiasFixos->Enabled());
    EXPECT_EQ(C->rdgTipoMes->ItemIndex(), 1);
    EXPECT_FALSE(C->edtDiasPermitidos->Enabled());
    EXPECT_TRUE(C->rdgDiasSemana->Enabled());
    auto dia = [this](int d) {
        return dynamic_cast<TCheckBox *>(C->FindComponent(QStringLiteral("chkDiaSemana%1").arg(d)));
    };
    for (int d = 0; d < 7; ++d)
        EXPECT_EQ(dia(d)->Checked(), d == 1 || d == 3 || d == 5) << d;
    EXPECT_FALSE(
        orlex::test::SavePicture(C.get(), QStringLiteral("Preferencias-DiasSemana")).isEmpty());
    Marca(dia(0));
    Marca(dia(3));
    EXPECT_EQ(Campo("DIAS_SEMANA_PERMITIDOS")->AsString(), QStringLiteral("0,1,5"));

    // The month's days: letters are dropped, digits and commas taken as typed.
    const QList<QRadioButton *> tipos = C->rdgTipoMes->Widget()->findChildren<QRadioButton *>();
    ASSERT_EQ(tipos.size(), 2);
    QTest::mouseClick(tipos[0], Qt::LeftButton, {}, QPoint(8, tipos[0]->height() / 2));
    QApplication::processEvents();
    EXPECT_EQ(Campo("TIPO_DIAS_PERMITIDOS")->AsString(), QStringLiteral("M"));
    EXPECT_TRUE(C->edtDiasPermitidos->Enabled());
    EXPECT_FALSE(C->rdgDiasSemana->Enabled());
    Digita(C->edtDiasPermitidos, QStringLiteral("5a,1x5;"));
    EXPECT_EQ(Campo("DIAS_VENCIMENTO_PERMITIDOS")->AsString(), QStringLiteral("5,15"));
    Marca(C->chkDiasFixos);
    EXPECT_FALSE(C->grbDiasFixos->Enabled());
    Marca(C->chkDiasFixos);
    EXPECT_TRUE(C->grbDiasFixos->Enabled());
    Click(C->B_Grava);
    EXPECT_EQ(C->ModalResult(), mrOk);
    EXPECT_EQ(Valor(QStringLiteral("SELECT UTILIZA_DIAS_FIXOS_VENCIMENTO || '/' ||"
                                   " TIPO_DIAS_PERMITIDOS || '/' || DIAS_VENCIMENTO_PERMITIDOS ||"
                                   " '/' || NVL(DIAS_SEMANA_PERMITIDOS, '-') FROM ORLEX_FIN.CLIENTE"
                                   " WHERE CODIGO_CLIENTE = :C"),
                    {{QStringLiteral("C"), Codigo(JoaoBatista)}})
                  .toString(),
              QStringLiteral("1/M/5,15/-"));
}

// The credit requests: a new one pending with the server's clock, the user and the situation
// asked for, which disables "Adiciona"; "Modifica" changes only the remark; a decided request
// is not deleted, the pending one is, and "Adiciona" comes back.
TEST_F(ClientePreferencias, CreditRequestsKeepOnePendingAtATime)
{
    Abre(Cerealista);
    ClicaAba(C->PageControl1, C->TbSCredito);
    Script.OnModal([](TForm *f) {
        auto *j = static_cast<TF_Entidade2_Cliente_Solicitacao_Credito *>(f);
        EXPECT_EQ(j->Caption(), QStringLiteral("Solicitação de Crédito"));
        EXPECT_TRUE(j->DBEdit1->Enabled());
        EXPECT_TRUE(j->sbPesquisaSituacao->Enabled());
        EXPECT_FALSE(j->B_Simulador->Visible()); // not an agricultural company
        Digita(j, j->DBEdit1, QStringLiteral("30000"));
        Digita(j, j->DBEdit2, QStringLiteral("1"));
        EXPECT_EQ(j->lblDescricaoSituacao->Caption(), QStringLiteral("Ativo"));
        j->MainTable->FieldByName(QStringLiteral("OBSERVACAO"))
            ->SetAsString(QStringLiteral("AMPLIAÇÃO PARA A SAFRA"));
        EXPECT_FALSE(
            orlex::test::SavePicture(j, QStringLiteral("Janela-SolicitacaoCredito")).isEmpty());
        Click(j->B_Grava);
    });
    Click(C->B_AdicionaLimite);
    const QHash<QString, QVariant> c{{QStringLiteral("C"), Codigo(Cerealista)}};
    const QString novo = QStringLiteral(
        "SELECT SITUACAO || '/' || VALOR_SOLICITADO || '/' || USUARIO || '/' ||"
        " SEQUENCIAL_SITUACAO_CLIENTE || '/' || NVL(ORIGEM, '-') || '/' || OBSERVACAO"
        " FROM ORLEX_FIN.LIMITE_SOLICITACAO WHERE CODIGO_CLIENTE = :C"
        " AND ID_LIMITE_SOLICITACAO = (SELECT MAX(ID_LIMITE_SOLICITACAO)"
        " FROM ORLEX_FIN.LIMITE_SOLICITACAO WHERE CODIGO_CLIENTE = :C)");
    EXPECT_EQ(Valor(novo, c).toString(), QStringLiteral("P/30000/") +
                                             orlex::test::DemoUsers().Users.first().Name +
                                             QStringLiteral("/1/-/AMPLIAÇÃO PARA A SAFRA"));
    EXPECT_DOUBLE_EQ(C->Q_Limite->FieldByName(QStringLiteral("DATA"))->AsFloat(), Agora);
    EXPECT_EQ(C->Q_Limite->RecordCount(), 2);
    EXPECT_EQ(C->Q_Limite->FieldByName(QStringLiteral("DESC_SITUACAO"))->AsString(),
              QStringLiteral("Pendente"));
    EXPECT_FALSE(C->B_AdicionaLimite->Enabled());
    EXPECT_TRUE(C->B_ExcluiLimite->Enabled());

    Script.OnModal([](TForm *f) {
        auto *j = static_cast<TF_Entidade2_Cliente_Solicitacao_Credito *>(f);
        EXPECT_FALSE(j->DBEdit1->Enabled());
        EXPECT_FALSE(j->DBEdit2->Enabled());
        EXPECT_FALSE(j->sbPesquisaSituacao->Enabled());
        EXPECT_EQ(j->lblDescricaoSituacao->Caption(), QStringLiteral("Ativo"));
        Click(j->B_Sair);
    });
    Click(C->B_ModificaLimite);

    C->Q_Limite->Last(); // the approved one
    Script.Answer(mrOk);
    Click(C->B_ExcluiLimite);
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("Solicitação não está pendente, não pode ser excluída!"));
    EXPECT_EQ(Script.Last().Request.Type, mtInformation);
    C->Q_Limite->First();
    Script.Answer(mrYes);
    Click(C->B_ExcluiLimite);
    EXPECT_EQ(C->Q_Limite->RecordCount(), 1);
    EXPECT_TRUE(C->B_AdicionaLimite->Enabled());
    EXPECT_FALSE(C->B_ExcluiLimite->Enabled());
    EXPECT_TRUE(Database->InTransaction());
}

// The credit documents: a kind of another registration type refused as typed; a new one due
// its days after the server's clock; "Registrar" stamps the delivery and leaves it neither to
// register again nor to delete; a pending one is deleted.
TEST_F(ClientePreferencias, CreditDocumentsAreDueAndRegistered)
{
    Abre(Cerealista);
    ClicaAba(C->PageControl1, C->TbSCredito);
    Script.Answer(mrOk);
    Script.OnModal([this](TForm *f) {
        auto *j = static_cast<TF_Entidade2_Cliente_Documento_Credito *>(f);
        EXPECT_EQ(j->Caption(), QStringLiteral("Cliente - Documento Crédito"));
        EXPECT_FALSE(j->B_Novo->Visible());
        // The only edit to type in: "Grava" takes what it holds.
        Digita(j, j->DBEdit1, QStringLiteral("1"));
        Click(j->B_Grava);
        EXPECT_EQ(Script.Last().Request.Text,
                  QStringLiteral("Este documento não pertence ao tipo de cadastro informado no "
                                 "cliente !"));
        EXPECT_TRUE(j->Visible());
        Digita(j, j->DBEdit1, QStringLiteral("4"));
        EXPECT_FALSE(
            orlex::test::SavePicture(j, QStringLiteral("Janela-DocumentoCredito")).isEmpty());
        Click(j->B_Grava);
    });
    Click(C->B_AdicionaDocumento);
    const QHash<QString, QVariant> c{{QStringLiteral("C"), Codigo(Cerealista)}};
    auto documento = [&](int tipo, const char *coluna) {
        return Valor(
            QStringLiteral("SELECT %1 FROM ORLEX_FIN.CLIENTE_DOCUMENTOS"
                           " WHERE CODIGO_CLIENTE = :C AND ID_TIPO_CADASTRO_DOCUMENTO = %2")
                .arg(QLatin1String(coluna))
                .arg(tipo),
            c);
    };
    EXPECT_DOUBLE_EQ(documento(4, "DATA_VENCIMENTO").toDouble(), Agora + 7);
    EXPECT_TRUE(documento(4, "DATA_ENTREGA").isNull());
    EXPECT_EQ(C->Q_Documentacao->RecordCount(), 3);
    ASSERT_TRUE(C->Q_Documentacao->Locate(QStringLiteral("ID_TIPO_CADASTRO_DOCUMENTO"), 4));
    EXPECT_EQ(C->Q_Documentacao->FieldByName(QStringLiteral("DESCRICAO"))->AsString(),
              QStringLiteral("REFERÊNCIAS BANCÁRIAS"));

    ASSERT_TRUE(C->Q_Documentacao->Locate(QStringLiteral("ID_TIPO_CADASTRO_DOCUMENTO"), 4));
    ASSERT_TRUE(C->B_RegistrarDocumento->Enabled());
    Session->Context().Clock = Agora + 0.25;
    Click(C->B_RegistrarDocumento);
    EXPECT_DOUBLE_EQ(documento(4, "DATA_ENTREGA").toDouble(), Agora + 0.25);
    EXPECT_EQ(documento(4, "USUARIO").toString(), orlex::test::DemoUsers().Users.first().Name);
    ASSERT_TRUE(C->Q_Documentacao->Locate(QStringLiteral("ID_TIPO_CADASTRO_DOCUMENTO"), 4));
    EXPECT_FALSE(C->B_RegistrarDocumento->Enabled());
    EXPECT_FALSE(C->B_ExcluiDocumento->Enabled());

    // A delivered document refused as the button is pressed anyway (its state being old).
    C->B_ExcluiDocumento->SetEnabled(true);
    Script.Answer(mrOk);
    C->B_ExcluiDocumentoClick(C->B_ExcluiDocumento);
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("Documentação já foi entregue, não pode ser excluída!"));
    ASSERT_TRUE(C->Q_Documentacao->Locate(QStringLiteral("ID_TIPO_CADASTRO_DOCUMENTO"), 3));
    EXPECT_TRUE(C->B_ExcluiDocumento->Enabled());
    Script.Answer(mrYes);
    Click(C->B_ExcluiDocumento);
    EXPECT_TRUE(documento(3, "ID_CLIENTE_DOCUMENTO").isNull());
    EXPECT_EQ(C->Q_Documentacao->RecordCount(), 2);
    EXPECT_TRUE(Database->InTransaction());
}

} // namespace
