// The supplier register, offscreen on a copy of the demo database, opened from the entity
// detail's role button as the user opens it: every tab of a filled supplier (a picture of
// each); a new supplier's first save and a second one; the checks of the post as a table of
// refusals with their messages and focused controls; the PIX key's typing rules; the right to
// change the bank data and the bank accounts, in the data layer; the bank-account window's
// rules and payee look-up; the warehouse window; the notifications' re-queue.
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "partners/NovosComponentes.h"
#include "partners/PartnersForms.h"
#include "partners/RegrasFornecedor.h"
#include "partners/U_Entidade2_Detalhe.h"
#include "partners/U_Entidade2_Fornecedor.h"
#include "partners/U_Entidade2_FornecedorArmazemDetalhe.h"
#include "partners/U_Entidade2_Fornecedor_ContasBancarias.h"
#include "tests/partners/ClienteFixture.h"

#include "platform/ui/Dialogs.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

using orlex::test::Click;
using namespace orlex::partners;

namespace {

class Fornecedor : public ClienteFixture {
protected:
    static inline const QString BoaSafra = QStringLiteral("AGROPECUÁRIA BOA SAFRA LTDA");
    static inline const QString ValeVerde = QStringLiteral("DISTRIBUIDORA VALE VERDE LTDA");
    static inline const QString JoseMoreira = QStringLiteral("JOSÉ APARECIDO MOREIRA");

    void TearDown() override
    {
        R.reset();
        F_Entidade2_Fornecedor = nullptr;
        ClienteFixture::TearDown();
    }
    // The entity detail on the partner with the supplier role chosen and "&Detalhe" pressed;
    // the register does what `acao` says while it is shown.
    void PeloBotao(const QString &nome, std::function<void(TF_Entidade2_Fornecedor *)> acao)
    {
        D->PreparaDetalhe(Id(nome), false);
        D->rbFornecedor->SetChecked(true);
        Script.OnModal([acao](TForm *f) {
            auto *r = dynamic_cast<TF_Entidade2_Fornecedor *>(f);
            ASSERT_NE(r, nullptr);
            acao(r);
            if (r->ModalResult() == mrNone)
                r->SetModalResult(mrCancel);
        });
        D->bbEditTipoEntidadeClick(D->bbEditTipoEntidade);
    }
    // The register shown on the partner as the role button shows it, kept open for the test.
    void Abre(const QString &nome)
    {
        D->PreparaDetalhe(Id(nome), false);
        Application->CreateForm(F_Entidade2_Fornecedor);
        R.reset(F_Entidade2_Fornecedor);
        orlex::test::ShowActive(R.get());
    }
    TField *Campo(const char *nome) { return R->qryFornecedor->FieldByName(QLatin1String(nome)); }
    void Digita(TWinControl *edit, const QString &texto)
    {
        ClienteFixture::Digita(R.get(), edit, texto);
    }
    QVariant Gravado(const char *coluna, const QString &nome)
    {
        return Valor(QStringLiteral("SELECT F.%1 FROM ORLEX_MAT.FORNECEDOR F"
                                    " JOIN ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE"
                                    " WHERE E.NOME = :N")
                         .arg(QLatin1String(coluna)),
                     {{QStringLiteral("N"), nome}});
    }
    // Everything a supplier's save or its accounts may write, as text.
    QString Retrato(const QString &nome)
    {
        const QHash<QString, QVariant> n{{QStringLiteral("N"), nome}};
        QString r;
        for (const QString &sql :
             {QStringLiteral("SELECT F.* FROM ORLEX_MAT.FORNECEDOR F JOIN ORLEX_VEN.ENTIDADE E"
                             " ON E.ID_ENTIDADE = F.ID_ENTIDADE WHERE E.NOME = :N"),
              QStringLiteral("SELECT C.* FROM ORLEX_FIN.CONTA_CORRENTE_ENTIDADE C JOIN"
                             " ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE WHERE"
                             " E.NOME = :N ORDER BY C.ID_CONTA_CORRENTE_ENTIDADE"),
              QStringLiteral("SELECT R.* FROM ORLEX_VEN.RELACIONAMENTO_ENTIDADE R JOIN"
                             " ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE WHERE"
                             " E.NOME = :N ORDER BY 1")}) {
            const std::unique_ptr<TQuery> q = AbreConsulta(sql, n);
            for (; !q->Eof(); q->Next())
                for (int i = 0; i < q->FieldCount(); ++i)
                    r += q->Fields(i)->AsString() + u'|';
            r += u'#';
        }
        return r;
    }
    // The demo user without the right to change bank data (a collector).
    void SemDireitoBancario()
    {
        Executa(QStringLiteral("UPDATE ORLEX_RH.FUNCIONARIO SET PERMITE_ALTERAR_CONTA_BANCARIO = 0"
                               " WHERE USERNAME = :U"),
                {{QStringLiteral("U"), Session->Context().User}});
    }

    // Whether the control, or a button of it (a radio group's), has the window's focus.
    bool TemFoco(TForm *janela, TWinControl *controle)
    {
        QWidget *f = janela->Widget()->focusWidget();
        return controle && f && (f == controle->Widget() || controle->Widget()->isAncestorOf(f));
    }
    // The supplier's code of the partner of the name.
    int CodigoFornecedor(const QString &nome) { return Gravado("CODIGO_FORNECEDOR", nome).toInt(); }

    std::unique_ptr<TF_Entidade2_Fornecedor> R;
};

// The demo's grain supplier from the role button: what each tab shows, a picture of each, a
// change saved inside the entity detail's transaction (committed by the detail afterwards).
TEST_F(Fornecedor, OpensFromTheRoleButtonWithEveryTabFilled)
{
    Session->Context().Empresa = 2; // a farming company: the warehouses' tab shows
    PeloBotao(BoaSafra, [this](TF_Entidade2_Fornecedor *r) {
        EXPECT_EQ(r->Caption(), QStringLiteral("Fornecedor"));
        EXPECT_EQ(r->PageControl1->ActivePage(), r->tsInformacoes);
        QStringList abas;
        for (int i = 0; i < r->PageControl1->PageCount(); ++i)
            if (r->PageControl1->TabWidget()->isTabVisible(i))
                abas << r->PageControl1->Pages(i)->Caption();
        EXPECT_EQ(abas,
                  (QStringList{"Informações", "Recebimento", "Fiscal", "Índices de desempenho",
                               "Fornecimento", "Contabilidade", "Histórico de bloqueio",
                               "Ocorrência", "Armazém", "Dados Financeiros", "Notificações"}));
        EXPECT_EQ(r->qryFornecedor->State(), dsBrowse);
        EXPECT_FALSE(r->B_Grava->Enabled());
        EXPECT_FALSE(r->B_Novo->Visible());
        EXPECT_EQ(r->dbtBanco->Caption(), QStringLiteral("Banco Bradesco S.A."));
        EXPECT_TRUE(r->dbeBanco->Enabled()); // deposit: the bank data are typed
        EXPECT_FALSE(r->rgTipoChave->Enabled());
        EXPECT_EQ(r->dbtTipo->Caption(), QStringLiteral("MATÉRIA-PRIMA ANIMAL"));
        EXPECT_EQ(r->dbtLayout->Caption(), QStringLiteral("PADRÃO DE COMPRAS"));
        EXPECT_FALSE(r->pnlPessoaFisica->Visible());
        EXPECT_EQ(
            r->cbFormaRecepcao->Text(),
            QStringLiteral("Recepcionar pela Etiqueta do Fornecedor usando dados do arquivo"));
        EXPECT_EQ(r->dbtModeloArquivo->Caption(), QStringLiteral("RECEPÇÃO DE PEDIDOS"));
        EXPECT_TRUE(r->dbeSIF->Enabled()); // raw material
        EXPECT_EQ(r->cbNaturezaEstabelecimento->Text(), QStringLiteral("Fabricante"));
        EXPECT_EQ(r->qryArmazem->RecordCount(), 2);
        EXPECT_EQ(r->Q_ContaCorrenteEntidade->RecordCount(), 4);
        // active accounts first, newest first; the inactive one last
        r->Q_ContaCorrenteEntidade->Last();
        EXPECT_EQ(
            r->Q_ContaCorrenteEntidade->FieldByName(QStringLiteral("DESCRICAO_ATIVA"))->AsString(),
            QStringLiteral("Não"));
        r->Q_ContaCorrenteEntidade->First();
        EXPECT_EQ(r->Q_Notificacoes->RecordCount(), 3);
        EXPECT_FALSE(
            orlex::test::SavePicture(r, QStringLiteral("TF_Entidade2_Fornecedor-tsInformacoes"))
                .isEmpty());
        for (int i = 1; i < r->PageControl1->PageCount(); ++i) {
            TTabSheet *aba = r->PageControl1->Pages(i);
            SCOPED_TRACE(aba->Name().toStdString());
            ClicaAba(aba);
            EXPECT_FALSE(orlex::test::SavePicture(r, QStringLiteral("TF_Entidade2_Fornecedor-") +
                                                         aba->Name())
                             .isEmpty());
        }
        ClicaAba(r->tsInformacoes);
        ClienteFixture::Digita(r, r->dbeVendedor, QStringLiteral("Roberto Compras"));
        EXPECT_TRUE(r->B_Grava->Enabled());
        Click(r->B_Grava);
        EXPECT_EQ(r->ModalResult(), mrOk);
    });
    EXPECT_TRUE(Script.Shown().empty());
    EXPECT_EQ(Gravado("NOME_VENDEDOR", BoaSafra), QStringLiteral("ROBERTO COMPRAS"));
    // the detail committed its transaction after the register closed
}

// The checks of the post, one refused save each, on the grain supplier in edit: the message,
// the tab turned to and the control focused (a control on a hidden tab is not focused); the
// row stays in edit and nothing is written.
TEST_F(Fornecedor, PostChecksRefuseWithTheirMessagesAndFocus)
{
    Abre(BoaSafra);
    const QString antes = Retrato(BoaSafra);
    const QString aspas = QStringLiteral("\"");
    struct TCaso {
        const char *Nome;
        std::function<void()> Prepara;
        QString Mensagem;
        TTabSheet *Aba;    // the tab shown after the refusal
        TWinControl *Foco; // nullptr: not looked at
    };
    auto poe = [this](const char *c, const QVariant &v) {
        if (v.isNull())
            Campo(c)->Clear();
        else
            Campo(c)->SetValue(v);
    };
    auto pagamento = [&](const char *forma, const char *tipo, const QVariant &chave) {
        poe("FORMA_LANCAMENTO", QLatin1String(forma));
        poe("TIPO_CHAVE", *tipo ? QVariant(QLatin1String(tipo)) : QVariant());
        poe("CHAVE_PIX", chave);
        R->HabilitaDadosBancarios();
    };
    const TCaso casos[] = {
        {"file model", [&] { poe("ID_LAYOUT_ARQUIVO_EXP_REC", {}); },
         QStringLiteral("Campo Modelo Arquivo é obrigatório preenchimento!\r\nFoi selecionada a "
                        "Forma Recepção Produtos/Materiais ") +
             aspas +
             QStringLiteral("Recepcionar pela Etiqueta do Fornecedor usando dados do arquivo") +
             aspas + QStringLiteral("!"),
         R->tbsRecebimento, R->dbeModeloArquivo},
        {"label model", [&] { poe("FORMA_RECEPCAO_PROD_MAT", 1); },
         QStringLiteral("Campo Modelo Etiqueta obrigatório preenchimento!\r\nFoi selecionada a "
                        "Forma Recepção Produtos/Materiais ") +
             aspas +
             QStringLiteral("Recepcionar pela Etiqueta do Fornecedor usando dados do codbar") +
             aspas + QStringLiteral("!"),
         R->tbsRecebimento, R->dbeModeloEtiqueta},
        {"unknown ledger account", [&] { poe("CONTA", 999999); },
         QStringLiteral("Conta Contábil não cadastrada!"), nullptr, nullptr},
        {"inactive ledger account", [&] { poe("CONTA", 112002); },
         QStringLiteral("Conta Contábil informada está desativada!"), nullptr, nullptr},
        {"supplier type", [&] { poe("CODIGO_TIPO_FORNECEDOR", 999); },
         QStringLiteral("Tipo Fornecedor Inválido !"), R->tsInformacoes, R->dbeTipo},
        {"health agency", [&] { poe("ORGAO_SANITARIO", {}); },
         QStringLiteral("Atenção! Órgão Sanitário deve ser informado! Por favor, verifique!!"),
         R->tbsRecebimento, R->cbOrgaoSanitario},
        {"bank", [&] { poe("CODIGO_BANCO", {}); },
         QStringLiteral("Atenção! É obrigatório informar o Banco! Por favor, verifique!!"),
         R->tsInformacoes, R->dbeBanco},
        {"agency", [&] { poe("CODIGO_AGENCIA", {}); },
         QStringLiteral("Atenção! É obrigatório informar a Agência! Por favor, verifique!!"),
         R->tsInformacoes, R->dbeAgencia},
        {"account", [&] { poe("CONTA_CORRENTE_FORNECEDOR", {}); },
         QStringLiteral("Atenção! É obrigatório informar a Conta! Por favor, verifique!!"),
         R->tsInformacoes, R->dbeContaCorrente},
        {"account digit", [&] { poe("DIGITO_CONTA_CORRENTE", {}); },
         QStringLiteral("Atenção! É obrigatório informar o Dígito da Conta! Por favor, "
                        "verifique!"),
         R->tsInformacoes, R->dbeDigitoConta},
        {"pix bank data",
         [&] {
             pagamento("P", "05", {});
             poe("CODIGO_BANCO", {});
         },
         QStringLiteral("Atenção! É obrigatório informar o Banco! Por favor, verifique!!"),
         R->tsInformacoes, R->dbeBanco},
        {"pix key type", [&] { pagamento("P", "", {}); },
         QStringLiteral("Atenção! É obrigatório informar o Tipo Chave Pix! Por favor, "
                        "verifique!!"),
         R->tsInformacoes, R->rgTipoChave},
        {"pix key", [&] { pagamento("P", "04", {}); },
         QStringLiteral("Atenção! É obrigatório informar a Chave Pix! Por favor, verifique!!"),
         R->tsInformacoes, R->mmChavePix},
        {"pix phone", [&] { pagamento("P", "01", QStringLiteral("+5543998877")); },
         QStringLiteral("Padrão tipo chave Telefone está incorreto! Por favor, verifique!"),
         R->tsInformacoes, R->mmChavePix},
        {"pix e-mail", [&] { pagamento("P", "02", QStringLiteral("compras.boasafra")); },
         QStringLiteral("Padrão tipo chave E-mail está incorreto! Por favor, verifique!"), nullptr,
         nullptr},
        {"pix CPF/CNPJ", [&] { pagamento("P", "03", QStringLiteral("3344556600018")); },
         QStringLiteral("Padrão tipo chave CPF/CNPJ está incorreto! Por favor, verifique!"),
         nullptr, nullptr},
    };
    for (const TCaso &c : casos) {
        SCOPED_TRACE(c.Nome);
        // From another tab than the one the refusal turns to.
        ClicaAba(c.Aba == R->tsInformacoes || !c.Aba ? R->tsInformacoes : R->tsDesenpenho);
        if (c.Aba == R->tsInformacoes)
            R->dbeVendedor->SetFocus();
        R->qryFornecedor->Edit();
        c.Prepara();
        QApplication::processEvents();
        Script.Answer(mrOk);
        Click(R->B_Grava);
        ASSERT_FALSE(Script.Shown().empty());
        EXPECT_EQ(Script.Last().Request.Text, c.Mensagem);
        EXPECT_EQ(Script.Last().Request.Type, mtError);
        if (c.Aba) {
            EXPECT_EQ(R->PageControl1->ActivePage(), c.Aba);
        }
        if (c.Foco) {
            EXPECT_TRUE(TemFoco(R.get(), c.Foco));
        }
        EXPECT_EQ(R->qryFornecedor->State(), dsEdit);
        EXPECT_EQ(R->ModalResult(), mrNone);
        R->qryFornecedor->Cancel();
        R->HabilitaDadosBancarios();
    }
    EXPECT_EQ(Retrato(BoaSafra), antes);
    // The ledger account typed on the accounting tab: its refusal focuses the account there.
    ClicaAba(R->tsContabilidade);
    R->qryFornecedor->Edit();
    Campo("CONTA")->SetAsInteger(999999);
    R->PaginaContabilidade->dbeHistorico->SetFocus();
    QApplication::processEvents();
    Script.Answer(mrOk);
    Click(R->B_Grava);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Conta Contábil não cadastrada!"));
    EXPECT_TRUE(TemFoco(R.get(), R->PaginaContabilidade->dbeConta));
    R->qryFornecedor->Cancel();
    EXPECT_EQ(Retrato(BoaSafra), antes);
    // What the post sets without refusing: a code number's record from its code, the health
    // agency without an inspection number cleared.
    ClicaAba(R->tsInformacoes);
    R->qryFornecedor->Edit();
    Campo("SIF")->Clear();
    Campo("CODIGO_TIPO_FORNECEDOR")->SetAsInteger(1);
    Click(R->B_Grava);
    EXPECT_EQ(R->ModalResult(), mrOk);
    EXPECT_TRUE(Gravado("ORGAO_SANITARIO", BoaSafra).isNull());
    EXPECT_EQ(Gravado("ID_TIPO_FORNECEDOR", BoaSafra),
              Valor(QStringLiteral("SELECT ID_TIPO_FORNECEDOR FROM ORLEX_MAT.TIPO_FORNECEDOR"
                                   " WHERE CODIGO_TIPO_FORNECEDOR = 1")));
}

// The PIX key typed into the register: the greatest length by key type, the phone's filter
// ("+55" once, typed or not), the CPF/CNPJ digits, the bank fields by the key type.
TEST_F(Fornecedor, PixKeyTypingRules)
{
    Abre(ValeVerde);
    ClicaAba(R->tsInformacoes);
    struct TCaso {
        const char *Tipo;
        QString Teclas, Chave;
        int Maximo;
        bool Banco; // the bank fields enabled
    } casos[] = {
        {"01", QStringLiteral("43998877665"), QStringLiteral("+5543998877665"), 14, false},
        {"01", QStringLiteral("5543998877665"), QStringLiteral("+5543998877665"), 14, false},
        {"01", QStringLiteral("+55 (43) 99887-7665"), QStringLiteral("+5543998877665"), 14, false},
        {"01", QStringLiteral("554399887766512345"), QStringLiteral("+5543998877665"), 14, false},
        {"02", QStringLiteral("financeiro@valeverde.com.br"),
         QStringLiteral("financeiro@valeverde.com.br"), 77, false},
        {"03", QStringLiteral("11.222.333/0001-81"), QStringLiteral("11222333000181"), 14, false},
        {"04", QStringLiteral("7d9f3c2a-1b4e-4f6a-9c8d-2e5f7a1b3c4d-extra"),
         QStringLiteral("7d9f3c2a-1b4e-4f6a-9c8d-2e5f7a1b3c4d-ext"), 40, false},
        {"05", QString(), QString(), 100, true},
    };
    for (const TCaso &c : casos) {
        SCOPED_TRACE(c.Tipo);
        R->qryFornecedor->Edit();
        Campo("FORMA_LANCAMENTO")->SetAsString(QStringLiteral("P"));
        Campo("TIPO_CHAVE")->SetAsString(QLatin1String(c.Tipo));
        Campo("CHAVE_PIX")->Clear();
        R->HabilitaDadosBancarios();
        EXPECT_TRUE(R->rgTipoChave->Enabled());
        EXPECT_EQ(R->dbeBanco->Enabled(), c.Banco);
        EXPECT_EQ(R->mmChavePix->MaxLength(), c.Maximo);
        if (!c.Teclas.isEmpty()) {
            R->mmChavePix->SetFocus();
            QApplication::processEvents();
            orlex::test::Type(R->mmChavePix, c.Teclas);
            EXPECT_EQ(R->mmChavePix->Text(), c.Chave);
            R->dbeVendedor->SetFocus();
            QApplication::processEvents();
            EXPECT_EQ(Campo("CHAVE_PIX")->AsString(), c.Chave);
        }
        R->qryFornecedor->Cancel();
    }
    // A boleto: neither the key type nor the bank fields; a deposit: the bank fields.
    R->qryFornecedor->Edit();
    Campo("FORMA_LANCAMENTO")->SetAsString(QStringLiteral("B"));
    R->HabilitaDadosBancarios();
    EXPECT_FALSE(R->rgTipoChave->Enabled());
    EXPECT_TRUE(Campo("TIPO_CHAVE")->IsNull());
    Campo("FORMA_LANCAMENTO")->SetAsString(QStringLiteral("D"));
    R->HabilitaDadosBancarios();
    EXPECT_TRUE(R->dbeBanco->Enabled());
    EXPECT_FALSE(R->rgTipoChave->Enabled());
    R->qryFornecedor->Cancel();
    // The e-mail key without "@" is refused on leaving it.
    R->qryFornecedor->Edit();
    Campo("TIPO_CHAVE")->SetAsString(QStringLiteral("02"));
    Campo("CHAVE_PIX")->SetAsString(QStringLiteral("financeiro.valeverde.com"));
    R->HabilitaDadosBancarios();
    R->mmChavePix->SetFocus();
    QApplication::processEvents();
    orlex::test::Type(R->mmChavePix, QStringLiteral(".br"));
    Script.Answer(mrOk);
    R->dbeVendedor->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("Padrão tipo chave E-mail está incorreto! Por favor, verifique!"));
    R->qryFornecedor->Cancel();
}

// A partner without the supplier role: the first save writes the supplier row with the
// partner's code and identity and the role link; a second save after the partner's name
// changed keeps the code and copies the new name; the link is not written twice.
TEST_F(Fornecedor, SaveInsertsThenUpdatesTheSupplierRow)
{
    const QString nome = QStringLiteral("Agropecuária Vale do Ivaí Ltda");
    ASSERT_TRUE(Gravado("CODIGO_FORNECEDOR", nome).isNull());
    const int codigoEntidade =
        Valor(QStringLiteral("SELECT CODIGO_ENTIDADE FROM ORLEX_VEN.ENTIDADE WHERE NOME = :N"),
              {{QStringLiteral("N"), nome}})
            .toInt();
    const int id = Id(nome);
    auto papeis = [&] {
        return Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.RELACIONAMENTO_ENTIDADE R"
                                    " WHERE R.ID_ENTIDADE = :E AND R.ID_TIPO_ENTIDADE = 2"),
                     {{QStringLiteral("E"), id}})
            .toInt();
    };
    const int antes = papeis();
    PeloBotao(nome, [this](TF_Entidade2_Fornecedor *r) {
        // No supplier row until the user types: then the new row with its defaults.
        EXPECT_TRUE(r->qryFornecedor->IsEmpty());
        ClienteFixture::Digita(r, r->dbeVendedor, QStringLiteral("Ana Paula"));
        EXPECT_EQ(r->qryFornecedor->State(), dsInsert);
        EXPECT_EQ(r->rgSituacao->ItemIndex(), 0);
        Click(r->B_Grava);
        EXPECT_EQ(r->ModalResult(), mrOk);
    });
    EXPECT_TRUE(Script.Shown().empty());
    EXPECT_EQ(CodigoFornecedor(nome), codigoEntidade);
    EXPECT_EQ(Gravado("RAZAO_SOCIAL", nome), nome);
    EXPECT_EQ(Gravado("NOME_VENDEDOR", nome), QStringLiteral("ANA PAULA"));
    EXPECT_EQ(Gravado("SITUACAO", nome), QStringLiteral("A"));
    EXPECT_EQ(Gravado("FORMA_LANCAMENTO", nome), QStringLiteral("B"));
    EXPECT_EQ(papeis(), antes + 1);

    const QString novo = QStringLiteral("AGROPECUÁRIA VALE DO IVAÍ S.A.");
    Executa(QStringLiteral("UPDATE ORLEX_VEN.ENTIDADE SET NOME = :N, CODIGO_ENTIDADE = 777777"
                           " WHERE ID_ENTIDADE = :E"),
            {{QStringLiteral("N"), novo}, {QStringLiteral("E"), id}});
    PeloBotao(novo, [this](TF_Entidade2_Fornecedor *r) {
        EXPECT_EQ(r->qryFornecedor->State(), dsBrowse);
        ClienteFixture::Digita(r, r->dbeVendedor, QStringLiteral("Ana Paula Ramos"));
        Click(r->B_Grava);
        EXPECT_EQ(r->ModalResult(), mrOk);
    });
    EXPECT_EQ(CodigoFornecedor(novo), codigoEntidade);
    EXPECT_EQ(Gravado("RAZAO_SOCIAL", novo), novo);
    EXPECT_EQ(Gravado("NOME_VENDEDOR", novo), QStringLiteral("ANA PAULA RAMOS"));
    EXPECT_EQ(papeis(), antes + 1);
}

// The user without the right to change bank data: the payment fields are disabled, and a
// change made anyway (behind the controls) is refused at the save with nothing written; the
// accounts are neither changed, added nor deleted. The other fields are still saved.
TEST_F(Fornecedor, BankDataWithoutTheRightAreRefusedAndNothingIsWritten)
{
    SemDireitoBancario();
    Abre(BoaSafra);
    const QString antes = Retrato(BoaSafra);
    for (TWinControl *c : std::initializer_list<TWinControl *>{
             R->rgFormaLancamento, R->dbeBanco, R->dbeAgencia, R->dbeContaCorrente,
             R->dbeDigitoConta, R->rgTipoChave, R->mmChavePix})
        EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
    const QString recusa = QStringLiteral(
        "Atenção! Usuário sem permissão para alterar os dados bancários e a chave Pix do "
        "fornecedor! Verificar com o Administrador do Sistema as permissões no cadastro de "
        "Funcionário!");
    struct TCaso {
        const char *Coluna;
        QVariant Valor;
    } casos[] = {{"CODIGO_AGENCIA", 9999},
                 {"CONTA_CORRENTE_FORNECEDOR", 99999},
                 {"FORMA_LANCAMENTO", QStringLiteral("P")},
                 {"CHAVE_PIX", QStringLiteral("x@y")},
                 {"DIGITO_AGENCIA", QStringLiteral("9")}};
    for (const TCaso &c : casos) {
        SCOPED_TRACE(c.Coluna);
        R->qryFornecedor->Edit();
        Campo("NOME_VENDEDOR")->SetAsString(QStringLiteral("OUTRO"));
        Campo(c.Coluna)->SetValue(c.Valor);
        Script.Answer(mrOk);
        EXPECT_THROW(R->GravaFornecedor(), EAbort);
        EXPECT_EQ(Script.Last().Request.Text, recusa);
        EXPECT_EQ(R->qryFornecedor->State(), dsEdit);
        EXPECT_EQ(Retrato(BoaSafra), antes);
        R->qryFornecedor->Cancel();
    }
    R->qryFornecedor->Edit();
    Campo("NOME_VENDEDOR")->SetAsString(QStringLiteral("OUTRO"));
    EXPECT_TRUE(R->GravaFornecedor());
    EXPECT_EQ(Gravado("NOME_VENDEDOR", BoaSafra), QStringLiteral("OUTRO"));
    const QString depois = Retrato(BoaSafra);

    const QString contas = QStringLiteral(
        "Atenção! Usuário sem permissão para alterar as contas bancárias e chaves Pix do "
        "fornecedor! Verificar com o Administrador do Sistema as permissões no cadastro de "
        "Funcionário!");
    TQuery *q = R->Q_ContaCorrenteEntidade;
    q->First();
    q->Edit();
    q->FieldByName(QStringLiteral("CHAVE_PIX"))->SetAsString(QStringLiteral("+5511900000000"));
    Script.Answer(mrOk);
    EXPECT_THROW(q->Post(), EAbort);
    EXPECT_EQ(Script.Last().Request.Text, contas);
    q->Cancel();
    Script.Answer(mrOk);
    EXPECT_THROW(q->Delete(), EAbort);
    EXPECT_EQ(Script.Last().Request.Text, contas);
    // The account window only shows the account.
    Script.OnModal([](TForm *f) {
        auto *w = dynamic_cast<TF_Entidade2_Fornecedor_ContasBancarias *>(f);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->B_Grava->Enabled());
        EXPECT_FALSE(w->dbeConta->Enabled());
        EXPECT_FALSE(w->mmChavePix->Enabled());
        w->SetModalResult(mrCancel);
    });
    ClicaAba(R->TabSheet1);
    Click(R->B_ModificaConta);
    EXPECT_EQ(Retrato(BoaSafra), depois);
}

// The manager, who has the right: the supplier's bank data and an account are changed.
TEST_F(Fornecedor, BankDataWithTheRightAreSaved)
{
    Abre(BoaSafra);
    EXPECT_TRUE(R->dbeAgencia->Enabled());
    ClicaAba(R->tsInformacoes);
    Digita(R->dbeAgencia, QStringLiteral("4455"));
    Click(R->B_Grava);
    EXPECT_EQ(Gravado("CODIGO_AGENCIA", BoaSafra).toInt(), 4455);
    R.reset();
    F_Entidade2_Fornecedor = nullptr;

    Abre(BoaSafra);
    ClicaAba(R->TabSheet1);
    TQuery *q = R->Q_ContaCorrenteEntidade;
    q->Locate(QStringLiteral("CODIGO_BANCO"), 237, {});
    const int id = q->FieldByName(QStringLiteral("ID_CONTA_CORRENTE_ENTIDADE"))->AsInteger();
    Script.OnModal([this](TForm *f) {
        auto *w = dynamic_cast<TF_Entidade2_Fornecedor_ContasBancarias *>(f);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->B_Grava->Enabled());
        ClienteFixture::Digita(w, w->dbeConta, QStringLiteral("54321"));
        Click(w->B_Grava);
    });
    Click(R->B_ModificaConta);
    EXPECT_TRUE(Script.Shown().empty());
    EXPECT_EQ(Valor(QStringLiteral("SELECT CONTA FROM ORLEX_FIN.CONTA_CORRENTE_ENTIDADE"
                                   " WHERE ID_CONTA_CORRENTE_ENTIDADE = :I"),
                    {{QStringLiteral("I"), id}})
                  .toInt(),
              54321);
}

// The bank-account window on a new account: the payee looked up by its supplier code (an
// unknown one refused and cleared, a known one copying its bank data and key), the account
// type's state, the checks of the post with their messages and focused controls.
TEST_F(Fornecedor, BankAccountWindowLooksUpThePayeeAndChecksThePost)
{
    Abre(ValeVerde);
    ClicaAba(R->TabSheet1);
    const int contas = R->Q_ContaCorrenteEntidade->RecordCount();
    const int jose = CodigoFornecedor(JoseMoreira);
    Script.OnModal([&](TForm *f) {
        auto *w = dynamic_cast<TF_Entidade2_Fornecedor_ContasBancarias *>(f);
        ASSERT_NE(w, nullptr);
        TQuery *q = R->Q_ContaCorrenteEntidade;
        auto campo = [q](const char *c) { return q->FieldByName(QLatin1String(c)); };
        EXPECT_EQ(q->State(), dsInsert);
        EXPECT_FALSE(w->dbeFavorecido->Enabled());
        Click(w->ckTerceiro);
        EXPECT_TRUE(w->dbeFavorecido->Enabled());
        // An unknown payee.
        Script.Answer(mrOk);
        ClienteFixture::Digita(w, w->dbeFavorecido, QStringLiteral("99999"));
        EXPECT_EQ(Script.Last().Request.Text,
                  QStringLiteral("Favorecido inválido, ou não ativo no Sistema!"));
        EXPECT_TRUE(campo("CODIGO_FORNECEDOR")->IsNull());
        // The payee without its code: the post refuses.
        campo("TIPO_CONTA")->SetAsInteger(1);
        campo("CODIGO_BANCO")->SetAsInteger(1);
        campo("AGENCIA")->SetAsInteger(1);
        campo("CONTA")->SetAsInteger(1);
        campo("DIGITO_CONTA")->SetAsString(QStringLiteral("1"));
        Script.Answer(mrOk);
        Click(w->B_Grava);
        EXPECT_EQ(Script.Last().Request.Text,
                  QStringLiteral("Atenção! É Necessário informar o Favorecido!"));
        // José's supplier code: his bank data and key come along.
        w->Widget()->activateWindow();
        ClienteFixture::Digita(w, w->dbeFavorecido, QString::number(jose));
        EXPECT_EQ(campo("RAZAO_FAVORECIDO")->AsString(), JoseMoreira);
        EXPECT_EQ(campo("NOME")->AsString(), JoseMoreira);
        EXPECT_EQ(campo("TIPO_CONTA")->AsInteger(), 3);
        EXPECT_EQ(campo("TIPO_CHAVE")->AsString(), QStringLiteral("05"));
        EXPECT_FALSE(campo("CODIGO_BANCO")->IsNull());
        EXPECT_FALSE(w->dbeNomeBanco->Text().isEmpty());
        EXPECT_TRUE(w->dbeBanco->Enabled());
        EXPECT_TRUE(w->rgTipoChave->Enabled());
        EXPECT_FALSE(w->mmChavePix->Enabled());
        // The checks of the post, each from José's complete row.
        struct TCaso {
            const char *Nome;
            std::function<void()> Prepara;
            QString Mensagem;
            TWinControl *Foco;
        };
        const QVariant agencia = campo("AGENCIA")->Value();
        const TCaso casos[] = {
            {"agency", [&] { campo("AGENCIA")->Clear(); },
             QStringLiteral("Atenção! É obrigatório informar a Agência! Por favor, verifique!"),
             w->dbeAgencia},
            {"account digit",
             [&] {
                 campo("AGENCIA")->SetValue(agencia);
                 campo("DIGITO_CONTA")->Clear();
             },
             QStringLiteral("Atenção! É obrigatório informar o Dígito da Conta! Por favor, "
                            "verifique!"),
             w->dbeDigitoConta},
            {"key type", [&] { campo("TIPO_CHAVE")->Clear(); },
             QStringLiteral("Atenção! É obrigatório informar o Tipo Chave Pix! Por favor, "
                            "verifique!"),
             w->rgTipoChave},
            {"key", [&] { campo("TIPO_CHAVE")->SetAsString(QStringLiteral("04")); },
             QStringLiteral("Atenção! É obrigatório informar a Chave Pix! Por favor, verifique!"),
             w->mmChavePix},
            {"phone",
             [&] {
                 campo("TIPO_CHAVE")->SetAsString(QStringLiteral("01"));
                 campo("CHAVE_PIX")->SetAsString(QStringLiteral("+55439988"));
             },
             QStringLiteral("Padrão tipo chave Telefone está incorreto! Por favor, verifique!"),
             w->mmChavePix},
        };
        for (const TCaso &c : casos) {
            SCOPED_TRACE(c.Nome);
            c.Prepara();
            w->rgTipoContaClick(w->rgTipoConta);
            w->ckTerceiro->SetFocus();
            QApplication::processEvents();
            Script.Answer(mrOk);
            Click(w->B_Grava);
            EXPECT_EQ(Script.Last().Request.Text, c.Mensagem);
            EXPECT_TRUE(TemFoco(w, c.Foco));
            EXPECT_EQ(q->State(), dsInsert);
        }
        // A complete phone key: the bank data of a PIX key are cleared, the row is written.
        campo("CHAVE_PIX")->SetAsString(QStringLiteral("+5543998877665"));
        w->rgTipoContaClick(w->rgTipoConta);
        EXPECT_FALSE(w->dbeBanco->Enabled());
        EXPECT_TRUE(w->mmChavePix->Enabled());
        EXPECT_FALSE(
            orlex::test::SavePicture(w, QStringLiteral("TF_Entidade2_Fornecedor_ContasBancarias"))
                .isEmpty());
        Click(w->B_Grava);
    });
    Click(R->B_AdicionaConta);
    EXPECT_EQ(R->Q_ContaCorrenteEntidade->RecordCount(), contas + 1);
    const int vale = Id(ValeVerde);
    EXPECT_EQ(Valor(QStringLiteral("SELECT CHAVE_PIX FROM ORLEX_FIN.CONTA_CORRENTE_ENTIDADE"
                                   " WHERE ID_ENTIDADE = :E AND ID_ENTIDADE_FAVORECIDO = :F"),
                    {{QStringLiteral("E"), vale}, {QStringLiteral("F"), Id(JoseMoreira)}}),
              QStringLiteral("+5543998877665"));
    EXPECT_TRUE(Valor(QStringLiteral("SELECT CODIGO_BANCO FROM ORLEX_FIN.CONTA_CORRENTE_ENTIDADE"
                                     " WHERE ID_ENTIDADE = :E AND ID_ENTIDADE_FAVORECIDO = :F"),
                      {{QStringLiteral("E"), vale}, {QStringLiteral("F"), Id(JoseMoreira)}})
                    .isNull());
    // The same payee twice is refused.
    Script.OnModal([&](TForm *f) {
        auto *w = dynamic_cast<TF_Entidade2_Fornecedor_ContasBancarias *>(f);
        ASSERT_NE(w, nullptr);
        Click(w->ckTerceiro);
        ClienteFixture::Digita(w, w->dbeFavorecido, QString::number(jose));
        Script.Answer(mrOk);
        Click(w->B_Grava);
        EXPECT_EQ(Script.Last().Request.Text,
                  QStringLiteral("Atenção! Favorecido já cadastrado para essa Entidade."));
        Script.Answer(mrNo); // "Dados alterados. Deseja gravar o registro?"
        w->SetModalResult(mrCancel);
    });
    Click(R->B_AdicionaConta);
    EXPECT_EQ(R->Q_ContaCorrenteEntidade->RecordCount(), contas + 1);
}

// A new warehouse of the farming company's grain supplier: the postal code fills the street,
// city and state, an unknown unit is emptied, the row is written with the supplier's code.
TEST_F(Fornecedor, WarehouseWindowAddsAWarehouse)
{
    Session->Context().Empresa = 2;
    Abre(BoaSafra);
    ASSERT_TRUE(R->tsArmazem->TabVisible());
    ClicaAba(R->tsArmazem);
    const int armazens = R->qryArmazem->RecordCount();
    Script.OnModal([this](TForm *f) {
        auto *w = dynamic_cast<TF_Entidade2_FornecedorArmazemDetalhe *>(f);
        ASSERT_NE(w, nullptr);
        TQuery *q = R->qryArmazem;
        EXPECT_EQ(q->State(), dsInsert);
        EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->AsInteger(),
                  CodigoFornecedor(BoaSafra));
        ClienteFixture::Digita(w, w->dbeNome, QStringLiteral("Armazém de Maringá"));
        ClienteFixture::Digita(w, w->dbeCEP, QStringLiteral("87013-000"));
        EXPECT_EQ(q->FieldByName(QStringLiteral("CIDADE"))->AsString(), QStringLiteral("MARINGÁ"));
        EXPECT_EQ(q->FieldByName(QStringLiteral("ESTADO"))->AsString(), QStringLiteral("PR"));
        EXPECT_EQ(q->FieldByName(QStringLiteral("ENDERECO"))->AsString(),
                  QStringLiteral("AV. BRASIL"));
        ClienteFixture::Digita(w, w->dbeUnidade, QStringLiteral("XX"));
        EXPECT_TRUE(q->FieldByName(QStringLiteral("UNIDADE_MEDIDA"))->AsString().isEmpty());
        ClienteFixture::Digita(w, w->dbeUnidade, QStringLiteral("TON"));
        ClienteFixture::Digita(w, w->dbeCapacidade, QStringLiteral("5000"));
        EXPECT_FALSE(
            orlex::test::SavePicture(w, QStringLiteral("TF_Entidade2_FornecedorArmazemDetalhe"))
                .isEmpty());
        Click(w->B_Grava);
    });
    Click(R->B_AdicionaArmazem);
    EXPECT_TRUE(Script.Shown().empty());
    EXPECT_EQ(R->qryArmazem->RecordCount(), armazens + 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT UNIDADE_MEDIDA || '/' || CIDADE FROM ORLEX_MAT.ARMAZEM"
                                   " WHERE CODIGO_FORNECEDOR = :C AND NOME = :N"),
                    {{QStringLiteral("C"), CodigoFornecedor(BoaSafra)},
                     {QStringLiteral("N"), QStringLiteral("ARMAZÉM DE MARINGÁ")}}),
              QStringLiteral("TON/MARINGÁ"));
    // Not in a farming company the tab is hidden.
    R.reset();
    F_Entidade2_Fornecedor = nullptr;
    Session->Context().Empresa = 1;
    Abre(BoaSafra);
    EXPECT_FALSE(R->tsArmazem->TabVisible());
}

// The notifications: the error message of a failed one; a re-queue without a mark is refused;
// the marked notifications not yet sent are queued again (attempts and expiry reset), a sent
// one is left alone; the marks are never written.
TEST_F(Fornecedor, NotificationsShowTheErrorAndRequeueTheMarkedOnes)
{
    Abre(BoaSafra);
    ClicaAba(R->tabNotificacoes);
    TQuery *q = R->Q_Notificacoes;
    ASSERT_EQ(q->RecordCount(), 3);
    ASSERT_TRUE(q->Locate(QStringLiteral("SITUACAO"), QStringLiteral("Erro"), {}));
    EXPECT_TRUE(R->B_ErroNotificacao->Enabled());
    const QString erro = q->FieldByName(QStringLiteral("MSG_ERRO"))->AsString();
    EXPECT_FALSE(erro.isEmpty());
    Script.Answer(mrOk);
    Click(R->B_ErroNotificacao);
    EXPECT_EQ(Script.Last().Request.Text, erro);
    const int idErro = q->FieldByName(QStringLiteral("ID_NOTIFICACAO"))->AsInteger();
    ASSERT_TRUE(q->Locate(QStringLiteral("SITUACAO"), QStringLiteral("Enviado"), {}));
    EXPECT_FALSE(R->B_ErroNotificacao->Enabled());
    const int idEnviado = q->FieldByName(QStringLiteral("ID_NOTIFICACAO"))->AsInteger();

    Script.Answer(mrOk);
    Click(R->B_ReenviaNotificacao);
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("É necessário marcar ao menos uma notificação. Por favor verifique!"));

    const QString tentativas =
        QStringLiteral("SELECT NVL(TENTATIVA, 0) FROM ORLEX.NOTIFICACAO WHERE ID_NOTIFICACAO = :I");
    const int enviadoAntes = Valor(tentativas, {{QStringLiteral("I"), idEnviado}}).toInt();
    for (const int id : {idErro, idEnviado}) {
        ASSERT_TRUE(q->Locate(QStringLiteral("ID_NOTIFICACAO"), id, {}));
        q->Edit();
        q->FieldByName(QStringLiteral("SELECIONADO"))->SetAsInteger(1);
        q->Post();
    }
    const size_t vistos = Script.Shown().size();
    Click(R->B_ReenviaNotificacao);
    EXPECT_EQ(Script.Shown().size(), vistos);
    EXPECT_EQ(Valor(tentativas, {{QStringLiteral("I"), idErro}}).toInt(), 0);
    EXPECT_EQ(Valor(tentativas, {{QStringLiteral("I"), idEnviado}}).toInt(), enviadoAntes);
    // The list read again: the re-queued one waits, no mark is left.
    ASSERT_TRUE(q->Locate(QStringLiteral("ID_NOTIFICACAO"), idErro, {}));
    EXPECT_EQ(q->FieldByName(QStringLiteral("SITUACAO"))->AsString(), QStringLiteral("Aguardando"));
    for (q->First(); !q->Eof(); q->Next())
        EXPECT_EQ(q->FieldByName(QStringLiteral("SELECIONADO"))->AsInteger(), 0);
}

// The demo's first supplier, whose every tab the demo fills (its payment, receiving, tax and
// performance data, a warehouse, accounts and notifications; supplies, ledger accounts, blocks
// and occurrences), from the role button in the farming company: a picture of each tab; a save
// with everything in place.
TEST_F(Fornecedor, EveryTabOfTheFirstDemoSupplier)
{
    Session->Context().Empresa = 2;
    const QString nome = QStringLiteral("PEREIRA & ALMEIDA ADVOGADOS ASSOCIADOS");
    PeloBotao(nome, [](TF_Entidade2_Fornecedor *r) {
        EXPECT_EQ(r->DBT_Nome->Label()->text(),
                  QStringLiteral("PEREIRA & ALMEIDA ADVOGADOS ASSOCIADOS"));
        EXPECT_EQ(r->dbtBanco->Caption(), QStringLiteral("Banco do Brasil S.A."));
        EXPECT_EQ(r->dbtModeloEtiqueta->Caption(), QStringLiteral("ETIQUETA GS1-128"));
        EXPECT_EQ(r->qryArmazem->RecordCount(), 1);
        EXPECT_EQ(r->Q_ContaCorrenteEntidade->RecordCount(), 2);
        EXPECT_EQ(r->Q_Notificacoes->RecordCount(), 3);
        // the tabs of sub-records, hosted on the register's tab sheets
        ASSERT_NE(r->PaginaFornecimento, nullptr);
        EXPECT_EQ(r->PaginaFornecimento->qryGrupoFornecedor->RecordCount(), 3);
        EXPECT_GT(r->PaginaFornecimento->qryFornecimento->RecordCount(), 0);
        EXPECT_EQ(r->PaginaContabilidade->dbeConta->Text(), QStringLiteral("211001"));
        EXPECT_EQ(r->PaginaContabilidade->Q_ParametroConta->RecordCount(), 1);
        EXPECT_EQ(r->PaginaContabilidade->qryContaCategoria->RecordCount(), 2);
        EXPECT_EQ(r->PaginaBloqueio->qryBloqueio->RecordCount(), 3);
        EXPECT_EQ(r->PaginaBloqueio->B_Bloqueio->Caption(), QStringLiteral("Des&bloquear Compra"));
        EXPECT_EQ(r->PaginaOcorrencia->Q_Ocorrencia->RecordCount(), 3);
        for (int i = 0; i < r->PageControl1->PageCount(); ++i) {
            TTabSheet *aba = r->PageControl1->Pages(i);
            SCOPED_TRACE(aba->Name().toStdString());
            EXPECT_TRUE(aba->TabVisible());
            ClicaAba(aba);
            EXPECT_FALSE(orlex::test::SavePicture(
                             r, QStringLiteral("TF_Entidade2_Fornecedor-demo-") + aba->Name())
                             .isEmpty());
        }
        ClicaAba(r->tsInformacoes);
        ClienteFixture::Digita(r, r->dbeVendedor, QStringLiteral("Marcos Pereira"));
        Click(r->B_Grava);
        EXPECT_EQ(r->ModalResult(), mrOk);
    });
    EXPECT_TRUE(Script.Shown().empty());
    EXPECT_EQ(Gravado("NOME_VENDEDOR", nome), QStringLiteral("MARCOS PEREIRA"));
    EXPECT_EQ(Gravado("CODIGO_CONTA_CONTABIL", nome).toInt(), 211001);
}

} // namespace
