// The customer register, offscreen on a copy of the demo database, opened as the entity detail
// opens it: a filled customer shown, every tab visited and saved; a new customer's defaults and
// first save with its credit-limit request; the checks before a post in their order; the
// database's refusals; a failure planted late in the save leaving the database as it was; the
// close question and checks; the personal-data searches and exits, the billing postal code,
// the coordinates and the map; the customer history's view-only road.
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/U_Funcoes.h"
#include "partners/ClienteInterface.h"
#include "partners/NovosComponentes.h"
#include "partners/PartnersForms.h"
#include "partners/U_Entidade2_Cliente.h"
#include "partners/U_Entidade2_Detalhe.h"
#include "tests/partners/ClienteFixture.h"

#include "platform/db/engine/SqliteAccess.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <sqlite3.h>

#include <functional>
#include <memory>

using orlex::test::Click;

namespace {

class Cliente : public ClienteFixture {
protected:
    // A column of the partner's customer row as the database holds it.
    QVariant Gravado(const char *coluna, const QString &nome)
    {
        return Valor(QStringLiteral("SELECT C.%1 FROM ORLEX_FIN.CLIENTE C"
                                    " JOIN ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE"
                                    " WHERE E.NOME = :N")
                         .arg(QLatin1String(coluna)),
                     {{QStringLiteral("N"), nome}});
    }
    // Everything the save may write, as text: the partner's customer row, its role links, the
    // credit-limit requests and the partner's row.
    QString Retrato(const QString &nome)
    {
        const QHash<QString, QVariant> n{{QStringLiteral("N"), nome}};
        QString r;
        const std::unique_ptr<TQuery> linha = orlex::partners::AbreConsulta(
            QStringLiteral("SELECT C.* FROM ORLEX_FIN.CLIENTE C JOIN ORLEX_VEN.ENTIDADE E"
                           " ON E.ID_ENTIDADE = C.ID_ENTIDADE WHERE E.NOME = :N"),
            n);
        for (; !linha->Eof(); linha->Next())
            for (int i = 0; i < linha->FieldCount(); ++i)
                r += linha->Fields(i)->AsString() + u'|';
        r += QString::number(Conta(QStringLiteral("SELECT COUNT(*) FROM"
                                                  " ORLEX_VEN.RELACIONAMENTO_ENTIDADE R JOIN"
                                                  " ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE ="
                                                  " R.ID_ENTIDADE WHERE E.NOME = :N"),
                                   n));
        r += u'|' + QString::number(
                        Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.LIMITE_SOLICITACAO"
                                             " WHERE ORIGEM = 'EN'")));
        r += u'|' + Valor(QStringLiteral("SELECT IGNORAR_CONSULTA_SEFAZ || '/' || OBSERVACAO FROM"
                                         " ORLEX_VEN.ENTIDADE WHERE NOME = :N"),
                          n)
                        .toString();
        return r;
    }
};

// A head office with its personal data and addresses filled: what each control shows, every
// tab the configuration offers visited as the user turns to it (a picture of each), a change
// typed and saved inside the entity detail's transaction.
TEST_F(Cliente, OpensAFilledCustomerVisitsEveryTabAndSaves)
{
    Abre(Cerealista);
    EXPECT_EQ(C->Caption(), QStringLiteral("Entidade Cliente"));
    EXPECT_EQ(C->qryCliente->State(), dsEdit);
    const QString cgc = Gravado("CGC", Cerealista).toString();
    EXPECT_EQ(C->Label5->Caption(), QStringLiteral("CNPJ"));
    EXPECT_EQ(C->DBEdit5->EditText(),
              QStringLiteral("%1.%2.%3/%4-%5")
                  .arg(cgc.mid(0, 2), cgc.mid(2, 3), cgc.mid(5, 3), cgc.mid(8, 4), cgc.mid(12, 2)));
    EXPECT_EQ(C->DBEdit5->Text(), C->dbeCNPJMatriz->Text());
    EXPECT_EQ(C->DBEdit18->EditText(), C->DBEdit5->EditText()); // the billing document
    EXPECT_FALSE(C->DBEdit5->Enabled());
    EXPECT_FALSE(C->dbeCNPJMatriz->ReadOnly()); // the manager's setup allows the change
    EXPECT_TRUE(C->Label40->Visible());
    EXPECT_EQ(C->dbtSituacao->Caption(), QStringLiteral("Ativo"));
    EXPECT_FALSE(C->DBESITUACAO->Enabled()); // already a customer
    EXPECT_TRUE(C->dbeRegiaoVenda->Enabled());
    EXPECT_EQ(C->txtRota->Caption(), QStringLiteral("MARINGÁ - PR - Km Rota 110"));
    EXPECT_EQ(C->dbtJanelaEntrega->Caption(), QStringLiteral("MANHÃ - 07:00 ÀS 12:00"));
    EXPECT_EQ(C->DBText7->Caption(), QStringLiteral("CLIENTE ATACADO"));
    EXPECT_EQ(C->cxDBDateEdit1->Text(), QStringLiteral("31/12/2026"));
    EXPECT_TRUE(C->panLimiteCredito->Visible());
    EXPECT_EQ(C->PNL_LimiteCredHidden->Top(), 262);
    EXPECT_EQ(C->DBE_LimiteCliente->Text(), QStringLiteral("25.000,00"));
    EXPECT_FALSE(C->DBE_LimiteCliente->Enabled());
    EXPECT_EQ(C->dbtInfoSituacao->Caption(), QStringLiteral("Aprovado"));
    EXPECT_TRUE(C->B_SolicitarCredito->Enabled());
    EXPECT_FALSE(C->Edt_Redutor_Tpente->Enabled()); // no government-entity kind
    EXPECT_EQ(C->dbeCEP->Text(), QStringLiteral("87013-000"));
    EXPECT_EQ(C->dbeCidade->Text(), QStringLiteral("MARINGÁ"));
    EXPECT_FALSE(C->dbeCidade->Enabled());
    EXPECT_TRUE(C->dbeEndereco->Enabled());
    EXPECT_TRUE(C->btnPesquisaCEPCobranca->Enabled());
    EXPECT_TRUE(C->dbeFonePrincipal->ReadOnly());
    EXPECT_EQ(C->dbgRede->Columns(0)->Title(), QStringLiteral("CNPJ"));
    EXPECT_TRUE(C->cbExportarParaModuloPDV->Checked());
    EXPECT_FALSE(
        orlex::test::SavePicture(C.get(), QStringLiteral("TF_Entidade2_Cliente")).isEmpty());

    // The tabs the demo's configuration shows (no dependants, no supplier information, a
    // company that does not farm) in their order, each turned to by the user.
    QStringList visiveis;
    for (int i = 0; i < C->PageControl1->PageCount(); ++i)
        if (C->PageControl1->TabWidget()->isTabVisible(i))
            visiveis << C->PageControl1->Pages(i)->Caption();
    EXPECT_EQ(visiveis, (QStringList{"Dados pessoais", "Endereços", "Crédito", "Preferências",
                                     "CND", "Suframa", "Informações Comerciais", "Contabilidade",
                                     "Rede", "Agentes de Vendas", "Bloqueios", "Ocorrências",
                                     "Contatos", "Seções", "ECF", "Observações"}));
    for (int i = 0; i < C->PageControl1->PageCount(); ++i) {
        TTabSheet *aba = C->PageControl1->Pages(i);
        if (!C->PageControl1->TabWidget()->isTabVisible(i) || aba == C->tsDadosPessoais)
            continue;
        SCOPED_TRACE(aba->Name().toStdString());
        ClicaAba(aba);
        EXPECT_FALSE(
            orlex::test::SavePicture(C.get(), QStringLiteral("TF_Entidade2_Cliente-") + aba->Name())
                .isEmpty());
    }
    EXPECT_EQ(C->dbeCEP->Text(), QStringLiteral("87013-000")); // an existing customer's stays
    ClicaAba(C->tsDadosPessoais);

    Digita(C->dbeContato, QStringLiteral("Roberto Alves Filho"));
    ClicaAba(C->tsEnderecoCobranca);
    Digita(C->DBEdit1, QStringLiteral("Portão azul"));
    EXPECT_TRUE(C->B_Grava->Enabled());
    Click(C->B_Grava);
    EXPECT_EQ(C->ModalResult(), mrOk);
    EXPECT_TRUE(Script.Shown().empty());
    EXPECT_EQ(Gravado("CONTATO", Cerealista), QStringLiteral("ROBERTO ALVES FILHO"));
    EXPECT_EQ(Gravado("PONTO_REFERENCIA_COBRANCA", Cerealista), QStringLiteral("PORTÃO AZUL"));
    EXPECT_EQ(Gravado("CODIGO_CIDADE_COBRANCA", Cerealista),
              Valor(QStringLiteral("SELECT CODIGO_CIDADE FROM ORLEX_FIN.CEP"
                                   " WHERE CEP = '87013-000'")));
    EXPECT_EQ(Gravado("ID_TIPO_CADASTRO", Cerealista).toInt(), 2);
    EXPECT_EQ(Gravado("SEQUENCIAL_TABELA_PRECO", Cerealista).toInt(), 1);
    EXPECT_EQ(Gravado("CODIGO_CONTA_CONTABIL", Cerealista).toInt(), 112001);
    EXPECT_EQ(Gravado("ID_JANELA_ENTREGA", Cerealista).toInt(), 1);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.LIMITE_SOLICITACAO"
                                   " WHERE ORIGEM = 'EN'")),
              2);
    EXPECT_TRUE(Database->InTransaction()); // the entity detail commits it
    EXPECT_FALSE(C->qryCliente->UpdatesPending());
}

// A partner without a customer row: the register starts a new customer with the partner's
// data and the defaults; its first save writes the row under the partner's code with the role
// link and the initial limit typed; a second save, of a change, neither links again nor keeps
// the state registration's placeholder.
TEST_F(Cliente, ANewCustomerTakesTheDefaultsAndItsFirstSaveRequestsTheLimit)
{
    Executa(QStringLiteral("UPDATE ORLEX_VEN.ENTIDADE SET RG_INSCRICAO = NULL WHERE NOME = :N"),
            {{QStringLiteral("N"), NovaParceria}});
    Abre(NovaParceria);
    ASSERT_EQ(C->qryCliente->State(), dsInsert);
    const QHash<QString, QVariant> n{{QStringLiteral("N"), NovaParceria}};
    auto daEntidade = [&](const char *coluna) {
        return Valor(QStringLiteral("SELECT %1 FROM ORLEX_VEN.ENTIDADE WHERE NOME = :N")
                         .arg(QLatin1String(coluna)),
                     n);
    };
    EXPECT_EQ(Campo("TIPO_TROCA")->AsString(), QStringLiteral("CH"));
    EXPECT_EQ(Campo("ESPECIE_PAGAMENTO")->AsString(), QStringLiteral("CO"));
    EXPECT_EQ(Campo("ORIGEM")->AsString(), QStringLiteral("C"));
    EXPECT_EQ(Campo("STATUS_COMPRA")->AsInteger(), 1);
    EXPECT_EQ(Campo("FORMA_ANALISE_CREDITO")->AsInteger(), 1);
    EXPECT_EQ(Campo("QUEBRA_NOTA_ITENS")->AsInteger(), 1); // billing by METODO_C
    EXPECT_EQ(Campo("EXPORTAR_MODULO_PDV")->AsInteger(), 0);
    EXPECT_DOUBLE_EQ(Campo("COMPRA_SAB_HORARIO")->AsFloat(), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(Campo("PERCENTUAL_MORA_DIARIA")->AsFloat(), 0.0333);
    EXPECT_EQ(Campo("CEP_COBRANCA")->AsString(), daEntidade("CEP").toString());
    EXPECT_EQ(Campo("ENDERECO_COBRANCA")->AsString(), daEntidade("ENDERECO").toString());
    EXPECT_EQ(Campo("CNPJ_COBRANCA")->AsString(), daEntidade("CPF_CNPJ").toString());
    EXPECT_EQ(Campo("NOME_FANTAZIA")->AsString(), QStringLiteral("Nova Parceria"));
    EXPECT_TRUE(C->DBESITUACAO->Enabled());
    EXPECT_TRUE(C->dbeRegiaoVenda->Enabled());
    EXPECT_TRUE(C->DBE_LimiteCliente->Enabled());

    PreencheNovo();
    EXPECT_EQ(C->dbtSituacao->Caption(), QStringLiteral("Ativo"));
    EXPECT_EQ(C->DBText7->Caption(), QStringLiteral("CLIENTE VAREJO"));
    Digita(C->DBE_LimiteCliente, QStringLiteral("15000"));
    Click(C->B_Grava);
    EXPECT_EQ(C->ModalResult(), mrOk);
    EXPECT_TRUE(Script.Shown().empty());
    EXPECT_EQ(Gravado("CODIGO_CLIENTE", NovaParceria), daEntidade("CODIGO_ENTIDADE"));
    EXPECT_EQ(Gravado("INSCRICAO_ESTADUAL", NovaParceria), QStringLiteral("0"));
    EXPECT_EQ(Gravado("SEQUENCIAL_SITUACAO_CLIENTE", NovaParceria).toInt(), 1);
    EXPECT_EQ(Gravado("ID_TIPO_CADASTRO", NovaParceria).toInt(), 1);
    EXPECT_FALSE(Gravado("COMPRA_SEG_HORARIO", NovaParceria).isNull());
    const QString links = QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.RELACIONAMENTO_ENTIDADE R"
                                         " JOIN ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE ="
                                         " R.ID_ENTIDADE WHERE E.NOME = :N AND R.ID_TIPO_ENTIDADE"
                                         " = 1");
    EXPECT_EQ(Conta(links, n), 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT ORIGEM || '/' || SITUACAO || '/' || VALOR_SOLICITADO"
                                   " || '/' || MOTIVO || '/' || USUARIO FROM"
                                   " ORLEX_FIN.LIMITE_SOLICITACAO WHERE CODIGO_CLIENTE = :C"),
                    {{QStringLiteral("C"), daEntidade("CODIGO_ENTIDADE")}}),
              QStringLiteral("EN/P/15000/LIMITE DE CRÉDITO INICIAL/") +
                  orlex::test::DemoUsers().Users.first().Name);

    // A second save of a change: an update, which writes the empty state registration as it is.
    C->qryCliente->Edit();
    Campo("CONTATO")->SetAsString(QStringLiteral("MARCOS"));
    ASSERT_TRUE(C->GravaCliente());
    EXPECT_EQ(Conta(links, n), 1);
    EXPECT_EQ(Gravado("CONTATO", NovaParceria), QStringLiteral("MARCOS"));
    EXPECT_TRUE(Gravado("INSCRICAO_ESTADUAL", NovaParceria).isNull());
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.LIMITE_SOLICITACAO"
                                   " WHERE ORIGEM = 'EN'")),
              3);
}

// The close question on a new customer with a typed limit: Yes saves the row and its request,
// No closes writing nothing, Cancel stays.
TEST_F(Cliente, TheCloseQuestionSavesTheTypedLimitWithTheRow)
{
    const struct {
        int Resposta;
        bool Fecha;
        int Linhas, Pedidos;
    } casos[] = {{IDYES, true, 1, 3}, {IDNO, true, 0, 2}, {IDCANCEL, false, 0, 2}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Resposta);
        Abre(NovaParceria);
        PreencheNovo();
        Digita(C->DBE_LimiteCliente, QStringLiteral("9000"));
        Script.Answer(caso.Resposta);
        C->Close();
        QApplication::processEvents();
        EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Deseja gravar os dados?"));
        EXPECT_EQ(Script.Last().Request.Caption, QStringLiteral("Mensagem"));
        EXPECT_EQ(C->Visible(), !caso.Fecha);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE C JOIN"
                                       " ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE"
                                       " WHERE E.NOME = :N"),
                        {{QStringLiteral("N"), NovaParceria}}),
                  caso.Linhas);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.LIMITE_SOLICITACAO"
                                       " WHERE ORIGEM = 'EN'")),
                  caso.Pedidos);
        C.reset();
        Desfaz();
    }
}

// A failure late in the save leaves the database as it was and the window as the user left
// it: a check refused after an earlier check asked for a write of the partner's row, and a
// refusal of the role link after the customer row was written. The entity detail's own work
// in its transaction stays, and the save succeeds once the cause is gone.
TEST_F(Cliente, APlantedLateFailureLeavesTheDatabaseAsItWas)
{
    // The last check, with the tax-authority flag changed before it.
    Abre(Cerealista);
    Executa(QStringLiteral("UPDATE ORLEX_VEN.ENTIDADE SET OBSERVACAO = 'DO DETALHE'"
                           " WHERE NOME = :N"),
            {{QStringLiteral("N"), Cerealista}});
    const QString antes = Retrato(Cerealista);
    Digita(C->dbeContato, QStringLiteral("Outro contato"));
    Campo("IGNORAR_CONSULTA_SEFAZ")->SetAsInteger(1);
    Campo("REDUTOR_TPENTE")->SetAsFloat(100.5);
    ClicaAba(C->tsEnderecoCobranca);
    Script.Answer(mrOk);
    Click(C->B_Grava);
    EXPECT_EQ(
        Script.Last().Request.Text,
        QStringLiteral("O valor informado para o campo Redução não pode ser maior que 100%."));
    EXPECT_EQ(C->ModalResult(), mrNone);
    EXPECT_EQ(C->PageControl1->ActivePage(), C->tsDadosPessoais);
    EXPECT_EQ(C->qryCliente->State(), dsEdit);
    EXPECT_EQ(Campo("CONTATO")->AsString(), QStringLiteral("OUTRO CONTATO"));
    EXPECT_EQ(Retrato(Cerealista), antes);
    EXPECT_TRUE(antes.endsWith(QStringLiteral("|0/DO DETALHE")));
    Campo("REDUTOR_TPENTE")->SetAsFloat(100);
    Click(C->B_Grava);
    EXPECT_EQ(C->ModalResult(), mrOk);
    EXPECT_TRUE(Retrato(Cerealista).endsWith(QStringLiteral("|1/DO DETALHE")));
    EXPECT_EQ(Gravado("REDUTOR_TPENTE", Cerealista).toInt(), 100);
    C.reset();

    // The role link refused after the new customer's row was written.
    Abre(NovaParceria);
    Executa(QStringLiteral("UPDATE ORLEX_VEN.ENTIDADE SET OBSERVACAO = 'DO DETALHE'"
                           " WHERE NOME = :N"),
            {{QStringLiteral("N"), NovaParceria}});
    const QString vazio = Retrato(NovaParceria);
    sqlite3 *banco = orlex::engine::SqliteHandleOf(*Session);
    ASSERT_NE(banco, nullptr);
    ASSERT_EQ(sqlite3_exec(banco,
                           "CREATE TEMP TRIGGER recusa_vinculo BEFORE INSERT ON "
                           "\"ORLEX_VEN.RELACIONAMENTO_ENTIDADE\" BEGIN SELECT RAISE(ABORT, "
                           "'vinculo recusado'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    PreencheNovo();
    Digita(C->DBE_LimiteCliente, QStringLiteral("5000"));
    EXPECT_THROW(C->B_GravaClick(C->B_Grava), EDatabaseError);
    EXPECT_EQ(Retrato(NovaParceria), vazio);
    EXPECT_TRUE(Database->InTransaction());
    EXPECT_EQ(C->qryCliente->State(), dsEdit);
    EXPECT_EQ(C->qryCliente->UpdateStatus(), usInserted);
    EXPECT_EQ(C->dbtSituacao->Caption(), QStringLiteral("Ativo"));
    EXPECT_DOUBLE_EQ(Campo("LIMITE_CREDITO_AJUSTADO")->AsFloat(), 5000);
    ASSERT_EQ(sqlite3_exec(banco, "DROP TRIGGER recusa_vinculo", nullptr, nullptr, nullptr),
              SQLITE_OK);
    C->B_GravaClick(C->B_Grava);
    EXPECT_EQ(C->ModalResult(), mrOk);
    EXPECT_EQ(Gravado("SEQUENCIAL_SITUACAO_CLIENTE", NovaParceria).toInt(), 1);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.LIMITE_SOLICITACAO"
                                   " WHERE VALOR_SOLICITADO = 5000")),
              1);
}

// The register makes no new row: Ins, the key of the record base's "Novo", does nothing there,
// wherever the focus is, and the customer's row stays as it was in editing.
TEST_F(Cliente, TheInsertKeyMakesNoNewRow)
{
    Abre(Cerealista);
    const QString antes = Retrato(Cerealista);
    EXPECT_FALSE(C->Novo1->Enabled());
    for (TWinControl *foco : std::initializer_list<TWinControl *>{C->dbeContato, C->PageControl1}) {
        foco->SetFocus();
        QApplication::processEvents();
        orlex::test::Press(C.get(), Qt::Key_Insert);
        QApplication::processEvents();
    }
    EXPECT_TRUE(C->Widget()->isVisible());
    EXPECT_EQ(C->ModalResult(), mrNone);
    EXPECT_EQ(Retrato(Cerealista), antes);
    EXPECT_TRUE(Script.Shown().empty());
}

// The checks before the row is posted, each as the user meets it: its message and box, the
// tab it turns to, the post refused or let through, and the values the checks derive.
TEST_F(Cliente, ChecksBeforeThePostInTheirOrder)
{
    Abre(Cerealista);
    auto f = [this](const char *c) { return Campo(c); };
    struct TCaso {
        const char *Nome;
        std::function<void()> Prepara;
        QString Texto; // empty: the post goes through
        TMsgDlgType Tipo;
        std::function<void()> Confere;
    };
    const TCaso casos[] = {
        {"região vazia",
         [&] { f("SEQUENCIAL_REGIAO_VENDA")->Clear(); },
         "É necessário incluir a região de venda",
         mtWarning,
         {}},
        {"itens da nota acima do limite",
         [&] {
             f("QUEBRA_NOTA_ITENS")->SetAsInteger(1);
             f("TOTAL_ITENS_QUEBRA")->SetAsInteger(991);
         },
         "O total de itens para quebra da Nota Fiscal não pode ultrapassar 990!", mtWarning,
         [&] { EXPECT_EQ(f("TOTAL_ITENS_QUEBRA")->AsInteger(), 0); }},
        {"itens da nota no limite",
         [&] {
             f("QUEBRA_NOTA_ITENS")->SetAsInteger(1);
             f("TOTAL_ITENS_QUEBRA")->SetAsInteger(990);
         },
         "", mtWarning, [&] { EXPECT_EQ(f("TOTAL_ITENS_QUEBRA")->AsInteger(), 990); }},
        {"itens sem quebra",
         [&] {
             f("QUEBRA_NOTA_ITENS")->SetAsInteger(0);
             f("TOTAL_ITENS_QUEBRA")->SetAsInteger(5);
         },
         "", mtWarning, [&] { EXPECT_EQ(f("TOTAL_ITENS_QUEBRA")->AsInteger(), 0); }},
        {"tipo de cliente, setor e cidades derivados",
         [&] {
             f("CODIGO_TIPO_CLIENTE")->SetAsInteger(14);
             f("CODIGO_SETOR_ENTREGA")->SetAsInteger(30);
             f("CEP")->SetAsString(QStringLiteral("87013-000"));
         },
         "", mtWarning,
         [&] {
             EXPECT_EQ(f("SEQUENCIAL_TIPO_CLIENTE")->AsInteger(), 3);
             EXPECT_EQ(f("ID_SETOR_ENTREGA")->AsInteger(), 3);
             EXPECT_EQ(f("CODIGO_CIDADE")->AsInteger(), f("CODIGO_CIDADE_COBRANCA")->AsInteger());
             EXPECT_EQ(f("SEQUENCIAL_SITUACAO_CLIENTE")->AsInteger(), 1);
         }},
        {"situação vazia",
         [&] { f("CODIGO_SITUACAO")->Clear(); },
         "Atenção! Informe o campo Situação na aba Dados Pessoais.",
         mtError,
         {}},
        {"tipo de cadastro inexistente",
         [&] { f("CODIGO_TIPO_CADASTRO")->SetAsInteger(99); },
         "Tipo Cadastro não encontrado!",
         mtCustom,
         {}},
        {"tipo de cadastro vazio",
         [&] { f("CODIGO_TIPO_CADASTRO")->Clear(); },
         "Preencher o campo Tipo Cadastro !",
         mtWarning,
         {}},
        {"tipo de cadastro do usuário", [&] { f("CODIGO_TIPO_CADASTRO")->SetAsInteger(30); }, "",
         mtWarning, [&] { EXPECT_EQ(f("ID_TIPO_CADASTRO")->AsInteger(), 3); }},
        {"janela inexistente",
         [&] { f("ID_JANELA_ENTREGA")->SetAsInteger(77); },
         "Atenção! A Janela de Entrega informada não existe no cadastro.",
         mtWarning,
         {}},
        {"janela sem ATIVO",
         [&] { f("ID_JANELA_ENTREGA")->SetAsInteger(3); },
         "Atenção! A Janela de Entrega 3 - NOITE - 19:00 ÀS 23:00 não está ativa.",
         mtWarning,
         {}},
        {"conta inexistente",
         [&] { f("CONTA")->SetAsInteger(999); },
         "Conta Contábil não cadastrada!",
         mtError,
         {}},
        {"conta desativada",
         [&] { f("CONTA")->SetAsInteger(112002); },
         "Conta Contábil informada está desativada!",
         mtError,
         {}},
        {"conta sintética",
         [&] { f("CONTA")->SetAsInteger(112); },
         "A conta contábil não é do último nível !",
         mtError,
         {}},
        {"sem conta", [&] { f("CONTA")->Clear(); }, "", mtWarning,
         [&] { EXPECT_TRUE(f("CODIGO_CONTA_CONTABIL")->IsNull()); }},
        {"frete na modalidade 1",
         [&] { f("CODIGO_MODALIDADE_FRETE")->SetAsInteger(1); },
         "Atenção! Só é permitido cobrar frete para as modalidades 0 e 3.",
         mtWarning,
         {}},
        {"frete na modalidade 3",
         [&] { f("CODIGO_MODALIDADE_FRETE")->SetAsInteger(3); },
         "",
         mtWarning,
         {}},
        {"arquivo da expedição sem layout",
         [&] { f("ENVIAR_ARQUIVO_EXPEDICAO_EMAIL")->SetAsInteger(1); },
         "Quando marcar o campo \"Enviar Arquivo da Expedição por e-mail no Faturamento\" é "
         "necessário informar o Layout! Por favor, verifique os campos na aba Preferências!",
         mtInformation,
         {}},
        {"dias do mês vazios",
         [&] {
             f("UTILIZA_DIAS_FIXOS_VENCIMENTO")->SetAsInteger(1);
             f("TIPO_DIAS_PERMITIDOS")->SetAsString(QStringLiteral("M"));
             f("DIAS_SEMANA_PERMITIDOS")->SetAsString(QStringLiteral("2"));
         },
         "É Necessário informar os dias de vencimento!",
         mtInformation,
         {}},
        {"dias da semana vazios",
         [&] {
             f("UTILIZA_DIAS_FIXOS_VENCIMENTO")->SetAsInteger(1);
             f("TIPO_DIAS_PERMITIDOS")->SetAsString(QStringLiteral("S"));
             f("DIAS_VENCIMENTO_PERMITIDOS")->SetAsString(QStringLiteral("10"));
         },
         "É Necessário informar os dias da semana para o vencimento!",
         mtInformation,
         {}},
        {"dias do mês",
         [&] {
             f("UTILIZA_DIAS_FIXOS_VENCIMENTO")->SetAsInteger(1);
             f("TIPO_DIAS_PERMITIDOS")->SetAsString(QStringLiteral("M"));
             f("DIAS_VENCIMENTO_PERMITIDOS")->SetAsString(QStringLiteral("10;20"));
             f("DIAS_SEMANA_PERMITIDOS")->SetAsString(QStringLiteral("2"));
         },
         "", mtWarning, [&] { EXPECT_TRUE(f("DIAS_SEMANA_PERMITIDOS")->IsNull()); }},
        {"sem dias fixos",
         [&] {
             f("TIPO_DIAS_PERMITIDOS")->SetAsString(QStringLiteral("M"));
             f("DIAS_VENCIMENTO_PERMITIDOS")->SetAsString(QStringLiteral("10"));
         },
         "", mtWarning,
         [&] {
             EXPECT_TRUE(f("TIPO_DIAS_PERMITIDOS")->IsNull());
             EXPECT_TRUE(f("DIAS_VENCIMENTO_PERMITIDOS")->IsNull());
         }},
        {"redução acima de 100%", [&] { f("REDUTOR_TPENTE")->SetAsFloat(100.5); },
         "O valor informado para o campo Redução não pode ser maior que 100%.", mtWarning,
         [&] { EXPECT_EQ(C->PageControl1->ActivePage(), C->tsDadosPessoais); }},
        {"redução de 100%", [&] { f("REDUTOR_TPENTE")->SetAsFloat(100); }, "", mtWarning, {}},
    };
    for (const TCaso &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        C->qryCliente->CancelUpdates();
        C->qryCliente->Edit();
        C->PageControl1->SetActivePage(C->tsEnderecoCobranca);
        caso.Prepara();
        const size_t vistos = Script.Shown().size();
        if (!caso.Texto.isEmpty())
            Script.Answer(mrOk);
        bool postou = true;
        try {
            C->qryCliente->Post();
        } catch (const EAbort &) {
            postou = false;
        }
        EXPECT_EQ(postou, caso.Texto.isEmpty());
        if (caso.Texto.isEmpty()) {
            EXPECT_EQ(Script.Shown().size(), vistos);
        } else if (Script.Shown().size() > vistos) {
            EXPECT_EQ(Script.Last().Request.Text, caso.Texto);
            if (caso.Tipo != mtCustom)
                EXPECT_EQ(Script.Last().Request.Type, caso.Tipo);
            else
                EXPECT_EQ(Script.Last().Request.Kind, orlex::ui::TDialogKind::ShowMessage);
        } else {
            ADD_FAILURE() << "no message";
        }
        if (caso.Confere)
            caso.Confere();
    }

    // A registration type the user does not hold: told, the row keeps its type and is posted.
    C->qryCliente->CancelUpdates();
    Session->Context().User = orlex::test::DemoUsers().Users[1].Name;
    C->qryCliente->Edit();
    f("CODIGO_TIPO_CADASTRO")->SetAsInteger(30);
    Script.Answer(mrOk);
    C->qryCliente->Post();
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("Você não possui Permissão para Alterar o Tipo Cadastro!"));
    EXPECT_EQ(f("ID_TIPO_CADASTRO")->AsInteger(), 2);
}

// The sales parameters that ask for the commercial information and the receiving hours.
TEST_F(Cliente, TheSalesParametersAskForCommercialDataAndReceivingHours)
{
    Executa(QStringLiteral("UPDATE ORLEX_VEN.PARAMETROS SET OBRIG_INF_ADIC_PRE_CADASTRO = 1,"
                           " OBRIGA_INF_HORARIO_RECEBIMENTO = 1 WHERE CODIGO_EMPRESA = 1"));
    Abre(Cerealista);
    auto f = [this](const char *c) { return Campo(c); };
    const struct {
        const char *Nome;
        std::function<void()> Prepara;
        QString Texto;
        TTabSheet *Aba;
    } casos[] = {
        {"atendimento que confere", [] {}, QString(), nullptr},
        {"bandejado que não confere", [&] { f("BANDEJADO")->SetAsInteger(1); },
         QStringLiteral("Dados da Aba \"Informações Comerciais\" não Conferem!\nVerifique o "
                        "Cadastro de Tipo de Atendimento."),
         nullptr},
        {"sem canal", [&] { f("ID_CANAL_VENDAS")->SetAsInteger(0); },
         QStringLiteral("Canal de Vendas não localizado para o Tipo de Cliente e Tipo de "
                        "Atendimento, Verifique o Cadastro Tipo Cliente!"),
         nullptr},
        {"sem horário", [&] { f("HORARIO_RECEBIMENTO")->SetAsString(QStringLiteral("  ")); },
         QStringLiteral("Atenção! Informe o campo Horário Recebimento na aba Preferências."),
         C->tsPreferencias},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        C->qryCliente->CancelUpdates();
        C->qryCliente->Edit();
        caso.Prepara();
        if (!caso.Texto.isEmpty())
            Script.Answer(mrOk);
        bool postou = true;
        try {
            C->qryCliente->Post();
        } catch (const EAbort &) {
            postou = false;
        }
        EXPECT_EQ(postou, caso.Texto.isEmpty());
        if (!caso.Texto.isEmpty()) {
            EXPECT_EQ(Script.Last().Request.Text, caso.Texto);
        }
        if (caso.Aba) {
            EXPECT_EQ(C->PageControl1->ActivePage(), caso.Aba);
        }
    }
}

// The database's named rules refused by the save: their messages (caption "Mensagem") and
// tabs, anything else told with the database's text; the row stays as typed, nothing written.
TEST_F(Cliente, DatabaseRefusalsAreToldWithTheirTabAndTheRowStays)
{
    Abre(Cerealista);
    const QString antes = Retrato(Cerealista);
    const struct {
        const char *Campo;
        QVariant Valor;
        QString Texto;
        TTabSheet *Aba;
    } casos[] = {
        {"ESPECIE_PAGAMENTO", QVariant(),
         QStringLiteral("A espécie de pagamento não pode estar indefinida."), C->tsPreferencias},
        {"TIPO_TROCA", QVariant(), QStringLiteral("O tipo de troca não pode estar indefinido."),
         C->tsPreferencias},
        {"CODIGO_SITUACAO", 99, QStringLiteral("A situação do cliente não pode ser nula."),
         C->tsDadosPessoais},
        {"OBSERVACAO", QStringLiteral("RECUSADA"),
         QStringLiteral("Erro durante a gravação dos dados.\n"), nullptr},
    };
    // Any other refusal: the database refuses this observation by a rule of its own.
    sqlite3 *banco = orlex::engine::SqliteHandleOf(*Session);
    ASSERT_NE(banco, nullptr);
    ASSERT_EQ(sqlite3_exec(banco,
                           "CREATE TEMP TRIGGER recusa_observacao BEFORE UPDATE ON "
                           "\"ORLEX_FIN.CLIENTE\" WHEN NEW.OBSERVACAO = 'RECUSADA' BEGIN "
                           "SELECT RAISE(ABORT, 'observação recusada'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Campo);
        C->qryCliente->CancelUpdates();
        C->qryCliente->Edit();
        C->PageControl1->SetActivePage(C->TbsContabilidade);
        Campo(caso.Campo)->SetValue(caso.Valor);
        Script.Answer(mrOk);
        Click(C->B_Grava);
        ASSERT_FALSE(Script.Shown().empty());
        EXPECT_TRUE(Script.Last().Request.Text.startsWith(caso.Texto))
            << Script.Last().Request.Text.toStdString();
        if (caso.Aba) {
            EXPECT_EQ(Script.Last().Request.Caption, QStringLiteral("Mensagem"));
            EXPECT_EQ(Script.Last().Request.Kind, orlex::ui::TDialogKind::MessageBox);
            EXPECT_EQ(C->PageControl1->ActivePage(), caso.Aba);
        } else {
            EXPECT_EQ(Script.Last().Request.Type, mtError);
            EXPECT_TRUE(Script.Last().Request.Text.contains(u"observação recusada"));
        }
        EXPECT_EQ(C->ModalResult(), mrNone);
        EXPECT_EQ(C->qryCliente->State(), dsEdit);
        EXPECT_EQ(Campo(caso.Campo)->Value(), caso.Valor);
        EXPECT_EQ(Retrato(Cerealista), antes);
    }
    ASSERT_EQ(sqlite3_exec(banco, "DROP TRIGGER recusa_observacao", nullptr, nullptr, nullptr),
              SQLITE_OK);
}

// The close checks of a registration type that asks for owners or sales agents (either asks
// for both): an entity registered after 5 January 2004 needs them (customer type 14 no owner),
// an older one neither, a type that asks for neither neither; a failing check keeps the window
// open after the user answered No.
TEST_F(Cliente, CloseChecksAskForOwnersAndSalesAgents)
{
    const QString dono = QStringLiteral("É necessário incluir o proprietário");
    const QString agente = QStringLiteral("É necessário incluir o Agente de Venda!");
    const struct {
        const char *Nome;
        int TipoCadastro; // ID_TIPO_CADASTRO: 1 asks for nothing, 2 sales agents, 3 both
        int TipoCliente;  // SEQUENCIAL_TIPO_CLIENTE: 3 is the customer type of code 14
        bool SemDono, SemAgente;
        const char *Cadastro;
        QString Texto; // empty: the window closes
    } casos[] = {
        // In this order: the owner, then the agent, once taken away, stay away.
        {"com proprietário e agente", 2, 2, false, false, "2026-01-05", QString()},
        {"atacado sem proprietário", 2, 2, true, false, "2026-01-05", dono},
        {"tipo 14 sem proprietário", 3, 3, true, false, "2026-01-05", QString()},
        {"tipo 14 sem agente", 3, 3, true, true, "2026-01-05", agente},
        {"cadastro de 05/01/2004", 3, 2, true, true, "2004-01-05", QString()},
        {"varejo sem ninguém", 1, 2, true, true, "2026-01-05", QString()},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        const QHash<QString, QVariant> n{{QStringLiteral("N"), Cerealista}};
        Executa(QStringLiteral("UPDATE ORLEX_FIN.CLIENTE SET ID_TIPO_CADASTRO = :C,"
                               " SEQUENCIAL_TIPO_CLIENTE = :T WHERE RAZAO_SOCIAL = :N"),
                {{QStringLiteral("C"), caso.TipoCadastro},
                 {QStringLiteral("T"), caso.TipoCliente},
                 {QStringLiteral("N"), Cerealista}});
        Executa(QStringLiteral("UPDATE ORLEX_VEN.ENTIDADE SET DATA_CADASTRO ="
                               " TO_DATE(:D, 'YYYY-MM-DD') WHERE NOME = :N"),
                {{QStringLiteral("D"), QLatin1String(caso.Cadastro)},
                 {QStringLiteral("N"), Cerealista}});
        if (caso.SemDono)
            Executa(QStringLiteral("DELETE FROM ORLEX_FIN.CLIENTE_PROPRIETARIO WHERE"
                                   " CODIGO_CLIENTE = (SELECT CODIGO_CLIENTE FROM"
                                   " ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = :N)"),
                    n);
        if (caso.SemAgente)
            Executa(QStringLiteral("DELETE FROM ORLEX_FIN.CLIENTE_REPRESENTANTE WHERE"
                                   " CODIGO_CLIENTE = (SELECT CODIGO_CLIENTE FROM"
                                   " ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = :N)"),
                    n);
        Abre(Cerealista);
        Script.Answer(IDNO); // "Deseja gravar os dados?"
        if (!caso.Texto.isEmpty())
            Script.Answer(mrOk);
        C->Close();
        QApplication::processEvents();
        EXPECT_EQ(C->Visible(), !caso.Texto.isEmpty());
        if (!caso.Texto.isEmpty()) {
            EXPECT_EQ(Script.Last().Request.Text, caso.Texto);
            EXPECT_EQ(Script.Last().Request.Type, mtWarning);
        }
        C.reset();
        Desfaz();
    }
}

// The code searches and exits of "Dados pessoais": the region's right, F3, the route's text,
// the registration types the user holds, the government-entity kind.
TEST_F(Cliente, PersonalDataSearchesFollowTheUsersRights)
{
    // A collector without the right to change regions: on an existing customer the region
    // cannot be searched, F3 does nothing; on a new customer it can.
    Session->Context().User = orlex::test::DemoUsers().Users[1].Name;
    Abre(Cerealista);
    EXPECT_FALSE(C->dbeRegiaoVenda->Enabled());
    EXPECT_FALSE(C->sbPesquisaRegiao->Enabled());
    int tecla = VK_F3;
    C->CodigoKeyDown(C->dbeRegiaoVenda, tecla, {});
    EXPECT_TRUE(Script.ModalForms().empty());
    // The registration types the collector holds, by F3 in their edit.
    Script.OnModal([](TForm *f) {
        auto *p = static_cast<TF_PesquisaGlobal5 *>(f);
        EXPECT_EQ(p->Query->RecordCount(), 2);
        p->Query->Last();
        Click(p->B_OK);
    });
    C->DBEdit20->SetFocus();
    orlex::test::Press(C.get(), Qt::Key_F3);
    EXPECT_EQ(Campo("CODIGO_TIPO_CADASTRO")->AsInteger(), 20);
    EXPECT_EQ(C->DBText7->Caption(), QStringLiteral("CLIENTE ATACADO"));
    C.reset();
    Desfaz();
    Abre(NovaParceria);
    EXPECT_TRUE(C->dbeRegiaoVenda->Enabled());
    C.reset();
    Desfaz();

    // The manager: F3 in the region opens the names, the chosen code and name fill the row.
    Session->Context().User = orlex::test::DemoUsers().Users[0].Name;
    Abre(Cerealista);
    Script.OnModal([](TForm *f) {
        auto *p = static_cast<TF_PesquisaGlobal *>(f);
        EXPECT_GT(p->Query->RecordCount(), 1);
        p->Query->Last();
        Click(p->B_OK);
    });
    C->dbeRegiaoVenda->SetFocus();
    orlex::test::Press(C.get(), Qt::Key_F3);
    EXPECT_EQ(C->dbtRegiaoVenda->Caption(),
              Valor(QStringLiteral("SELECT NOME FROM ORLEX_FIN.REGIAO_VENDA WHERE"
                                   " SEQUENCIAL_REGIAO_VENDA = :S"),
                    {{QStringLiteral("S"), Campo("SEQUENCIAL_REGIAO_VENDA")->AsInteger()}})
                  .toString());

    // The route: 0 clears its text, a route that does not exist clears it with a warning.
    const struct {
        const char *Codigo;
        QString Texto, Aviso;
    } rotas[] = {{"0", QString(), QString()},
                 {"999", QString(),
                  QStringLiteral("ATENÇÃO! Rota não localizado, por favor "
                                 "verifique!")},
                 {"3", QStringLiteral("CASCAVEL - PR - Km Rota 380"), QString()}};
    for (const auto &r : rotas) {
        SCOPED_TRACE(r.Codigo);
        const size_t vistos = Script.Shown().size();
        if (!r.Aviso.isEmpty())
            Script.Answer(mrOk);
        Digita(C->edtRota, QLatin1String(r.Codigo));
        EXPECT_EQ(C->txtRota->Caption(), r.Texto);
        EXPECT_EQ(Script.Shown().size(), vistos + (r.Aviso.isEmpty() ? 0 : 1));
        if (!r.Aviso.isEmpty()) {
            EXPECT_EQ(Script.Last().Request.Text, r.Aviso);
        }
    }

    // The government-entity kind: a kind takes its reduction and opens the reduction and the
    // operation; none resets both and closes them.
    QComboBox *tipos = C->LkpCB_TpenteGOV->ComboBox();
    const int estado = tipos->findText(QStringLiteral("Estado"));
    ASSERT_GE(estado, 0);
    tipos->activated(estado);
    EXPECT_EQ(Campo("TPENTEGOV")->AsInteger(), 2);
    EXPECT_DOUBLE_EQ(Campo("REDUTOR_TPENTE")->AsFloat(), 12);
    EXPECT_TRUE(C->Edt_Redutor_Tpente->Enabled());
    EXPECT_TRUE(C->LkpCB_TipoOperTpente->Enabled());
    Campo("TIPO_OPER_TPENTE")->SetAsInteger(1);
    tipos->activated(tipos->findText(QStringLiteral("Nenhum")));
    EXPECT_EQ(Campo("TPENTEGOV")->AsInteger(), 0);
    EXPECT_DOUBLE_EQ(Campo("REDUTOR_TPENTE")->AsFloat(), 0);
    EXPECT_TRUE(Campo("TIPO_OPER_TPENTE")->IsNull());
    EXPECT_FALSE(C->Edt_Redutor_Tpente->Enabled());
    EXPECT_FALSE(C->LkpCB_TipoOperTpente->Enabled());
}

// Leaving the billing postal code (without the postal-code service): an empty code says
// nothing, an unregistered one is told twice and empties the city (credit approval is on), a
// registered one fills an empty street, the city and the state.
TEST_F(Cliente, TheBillingPostalCodeFillsTheAddress)
{
    Abre(Cerealista);
    ClicaAba(C->tsEnderecoCobranca);
    const struct {
        QString Cep;
        QStringList Avisos;
        QString Rua, Cidade, Uf;
    } casos[] = {
        {QString(), {}, QStringLiteral("AV. BRASIL"), QString(), QString()},
        {QStringLiteral("99999-999"),
         {QStringLiteral("O CEP 99999-999 não está cadastrado."), QStringLiteral("CEP Inválido!!")},
         QString(),
         QString(),
         QString()},
        {QStringLiteral("85801-000"),
         {},
         QStringLiteral("AV. BRASIL"),
         QStringLiteral("CASCAVEL"),
         QStringLiteral("PR")},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Cep.toStdString());
        C->qryCliente->CancelUpdates();
        C->qryCliente->Edit();
        if (!caso.Cep.isEmpty())
            Campo("ENDERECO_COBRANCA")->Clear();
        const size_t vistos = Script.Shown().size();
        for (int i = 0; i < caso.Avisos.size(); ++i)
            Script.Answer(mrOk);
        Digita(C->dbeCEP, caso.Cep);
        ASSERT_EQ(Script.Shown().size(), vistos + size_t(caso.Avisos.size()));
        for (int i = 0; i < caso.Avisos.size(); ++i)
            EXPECT_EQ(Script.Shown()[vistos + size_t(i)].Request.Text, caso.Avisos[i]);
        EXPECT_EQ(Campo("ENDERECO_COBRANCA")->AsString(), caso.Rua);
        EXPECT_EQ(Campo("CIDADE_COBRANCA")->AsString(), caso.Cidade);
        EXPECT_EQ(Campo("UF_COBRANCA")->AsString(), caso.Uf);
        EXPECT_TRUE(C->dbeEndereco->Enabled());
    }
}

// The coordinates' key filter, and typed into a latitude edit as the user types.
TEST_F(Cliente, CoordinatesTakeOneSignFirstAndOneDecimalPoint)
{
    const struct {
        QChar Tecla;
        const char *Texto;
        bool Aceita;
    } casos[] = {{u'-', "", true},         {u'-', "2", false},      {u'.', "-23", true},
                 {u'.', "-23.5", false},   {u'7', "-23.5", true},   {u'a', "", false},
                 {u',', "23", false},      {u' ', "", false},       {QChar(8), "-23.", true},
                 {QChar(13), "", true},    {QChar(3), "1", true},   {QChar(0x16), "", true},
                 {QChar(0x18), "1", true}, {QChar(0x0F), "", true}, {QChar(1), "", false}};
    for (const auto &c : casos)
        EXPECT_EQ(orlex::partners::TeclaCoordenadaAceita(c.Tecla, QLatin1String(c.Texto)), c.Aceita)
            << int(c.Tecla.unicode()) << " after " << c.Texto;

    Abre(Cerealista);
    ClicaAba(C->tsEnderecoCobranca);
    Digita(C->dbeLatitude, QString());
    C->dbeLatitude->SetFocus();
    orlex::test::Type(C->dbeLatitude, QStringLiteral("-2-3.5.a1"));
    orlex::test::Press(C.get(), Qt::Key_Tab);
    EXPECT_EQ(Campo("LATITUDE")->AsString(), QStringLiteral("-23.51"));
}

// The map buttons hand the web map search of the group's point to the desktop; a missing
// coordinate is told instead.
TEST_F(Cliente, TheMapOpensThePointOrSaysWhatIsMissing)
{
    EXPECT_EQ(orlex::partners::EnderecoMapa(QStringLiteral("-23.4205"), QStringLiteral("-51.9")),
              QStringLiteral("https://www.google.com/maps/search/?api=1&query=-23.4205,-51.9"));
    EXPECT_EQ(orlex::partners::EnderecoMapa(QStringLiteral("1&x=2"), QStringLiteral("3")),
              QStringLiteral("https://www.google.com/maps/search/?api=1&query=1%26x%3D2,3"));
    QStringList abertos;
    orlex::frame::SetManipuladorArquivo([&](const QString &verbo, const QString &endereco) {
        abertos << verbo + u' ' + endereco;
        return true;
    });
    Abre(Cerealista);
    ClicaAba(C->tsEnderecoCobranca);
    Click(C->btnMapsCobranca);
    Click(C->btnMapsPrincipal);
    Campo("LONGITUDE")->SetAsString(QStringLiteral("  "));
    Script.Answer(mrOk);
    Click(C->btnMapsPrincipal);
    orlex::frame::SetManipuladorArquivo({});
    EXPECT_EQ(
        abertos,
        (QStringList{"url https://www.google.com/maps/search/?api=1&query=-23.4205,-51.9333",
                     "url https://www.google.com/maps/search/?api=1&query=-23.3045,-51.1696"}));
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("Atenção! Os campos Latitude e Longitude precisam estar informados "
                             "para que seja possível Visualizar a Localização no Mapa."));
}

// The customer history's road: the register shown view-only on the partner (nothing can be
// typed, leaving asks nothing and checks nothing), whatever it touched given back, the
// caller's transaction and windows as they were.
TEST_F(Cliente, TheCustomerHistoryViewsTheRegisterWithoutChangingAnything)
{
    IConsultaCliente *consulta = orlex::partners::ConsultaClienteRegistrada();
    ASSERT_NE(consulta, nullptr);
    // The caller's own work, in its open transaction.
    Database->StartTransaction();
    Executa(QStringLiteral("UPDATE ORLEX_VEN.ENTIDADE SET OBSERVACAO = 'DO HISTÓRICO'"
                           " WHERE NOME = :N"),
            {{QStringLiteral("N"), Cerealista}});
    const QString antes = Retrato(Cerealista);
    // Ownership of the new row of a partner without a customer: nothing is saved either.
    for (const QString &nome : {Cerealista, NovaParceria}) {
        SCOPED_TRACE(nome.toStdString());
        bool mostrado = false;
        Script.OnModal([&](TForm *f) {
            mostrado = true;
            auto *c = static_cast<TF_Entidade2_Cliente *>(f);
            EXPECT_EQ(F_Entidade2_Cliente, c);
            EXPECT_EQ(
                F_Entidade2_Detalhe->qryEntidade->FieldByName(QStringLiteral("NOME"))->AsString(),
                nome);
            EXPECT_FALSE(c->dbeContato->Enabled() && !c->dbeContato->ReadOnly());
            EXPECT_FALSE(c->B_Grava->Enabled());
            EXPECT_FALSE(c->sbPesquisaRegiao->Enabled());
            EXPECT_TRUE(c->B_Sair->Enabled());
            if (nome == Cerealista) {
                EXPECT_EQ(c->DBE_LimiteCliente->Text(), QStringLiteral("25.000,00"));
                EXPECT_FALSE(orlex::test::SavePicture(f, QStringLiteral("TF_Entidade2_Cliente-"
                                                                        "consulta"))
                                 .isEmpty());
            }
            Click(c->B_Sair);
        });
        consulta->ConsultaCliente(nullptr, Id(nome));
        EXPECT_TRUE(mostrado);
        EXPECT_TRUE(Script.Shown().empty());
        EXPECT_EQ(F_Entidade2_Detalhe, D.get());
        EXPECT_EQ(F_Entidade2_Cliente, nullptr);
        EXPECT_TRUE(Database->InTransaction());
        EXPECT_EQ(Retrato(Cerealista), antes);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE C JOIN"
                                       " ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE"
                                       " WHERE E.NOME = :N"),
                        {{QStringLiteral("N"), NovaParceria}}),
                  0);
    }
}

} // namespace
