// The editability of the payable-title detail: the main combinations of opening, approval
// workflow and situation as a table (header, charges and cost buttons), and the cases where a
// later rule group overrides an earlier one: the company of a new title under replication, the
// currency of a title with payments, the cost buttons of a viewed approved title by the user's
// right, inbound taxation, billing method C, and a state carried over from the previous opening.
#include "payables/EditabilidadeTituloPagar.h"

#include <gtest/gtest.h>

using namespace orlex::payables;
using namespace orlex::payables::ControleDetalhePagar;

namespace {

using G = TGrupoControlesPagar;
using S = TEstadoTituloPagar;

enum class T { Editavel, Travado, Nada };

const char *Nome(T t) { return t == T::Editavel ? "editable" : t == T::Travado ? "locked" : "-"; }

T Como(const EditabilidadePagar &e, G g)
{
    if (GrupoEditavelPagar(e, g))
        return T::Editavel;
    if (GrupoTravadoPagar(e, g))
        return T::Travado;
    return T::Nada;
}

TEST(EditabilidadePagar, MainCombinations)
{
    struct Caso {
        const char *nome;
        S estado;
        bool ativa;
        bool aprovacao;
        const char *situacao;
        int alteraTitulo;
        std::optional<int> alterarDistribuicao;
        bool distribuicaoAnterior;
        T cabecalho, encargos, custos;
    };
    const Caso casos[] = {
        {"new, workflow off", S::Insercao, true, false, "N", 0, {}, false, T::Editavel, T::Editavel, T::Editavel},
        {"new, workflow on", S::Insercao, true, true, "N", 0, 0, false, T::Editavel, T::Editavel, T::Editavel},
        {"change, workflow off", S::Edicao, true, false, "A", 0, 0, false, T::Travado, T::Editavel, T::Editavel},
        {"change, on, pending", S::Edicao, true, true, "N", 0, 0, false, T::Travado, T::Editavel, T::Editavel},
        {"change, on, refused", S::Edicao, true, true, "R", 0, 0, false, T::Travado, T::Editavel, T::Editavel},
        // the company allows changes: approved or visaed titles open in change mode, and
        // their cost buttons are enabled whatever the user's right says
        {"change, on, approved", S::Edicao, true, true, "A", 1, 0, false, T::Travado, T::Editavel, T::Editavel},
        {"change, on, visaed", S::Edicao, true, true, "V", 1, 0, false, T::Travado, T::Editavel, T::Editavel},
        // view: the company does not allow changes
        {"view, on, approved, right", S::Consulta, false, true, "A", 0, 1, false, T::Travado, T::Travado, T::Editavel},
        {"view, on, approved, no right", S::Consulta, false, true, "A", 0, 0, true, T::Travado, T::Travado, T::Travado},
        {"view, on, visaed, no row keeps", S::Consulta, false, true, "V", 0, {}, true, T::Travado, T::Travado, T::Editavel},
        {"view, on, visaed, no row keeps off", S::Consulta, false, true, "V", 0, {}, false, T::Travado, T::Travado, T::Travado},
        {"view, workflow off, flag off", S::Consulta, false, false, "A", 0, 1, false, T::Travado, T::Travado, T::Travado},
        {"view, workflow off, flag on", S::Consulta, false, false, "A", 0, 0, true, T::Travado, T::Travado, T::Editavel},
    };
    for (const Caso &c : casos) {
        EntradaEditabilidadePagar e;
        e.Estado = c.estado;
        e.AtivaOuDesativa = c.ativa;
        e.AprovacaoPagamento = c.aprovacao;
        e.SituacaoAprovacao = QString::fromLatin1(c.situacao);
        e.Origem = QStringLiteral("D");
        e.AlteraTituloPagar = c.alteraTitulo;
        e.AlterarDistribuicao = c.alterarDistribuicao;
        EditabilidadePagar antes = EditabilidadeInicialPagar();
        antes.AlteraDistribuicao = c.distribuicaoAnterior;
        const EditabilidadePagar r = EditabilidadeDetalhePagar(e, antes);
        EXPECT_STREQ(Nome(Como(r, G::Cabecalho)), Nome(c.cabecalho)) << c.nome;
        EXPECT_STREQ(Nome(Como(r, G::Encargos)), Nome(c.encargos)) << c.nome;
        EXPECT_STREQ(Nome(Como(r, G::Custos)), Nome(c.custos)) << c.nome;
        // only a view leaves the save-and-new button and the attachment grid to the opener
        EXPECT_EQ(r[B_Novo].Habilitado, c.ativa) << c.nome;
    }
}

TEST(EditabilidadePagar, LaterGroupsOverrideEarlierOnes)
{
    EntradaEditabilidadePagar novo;
    novo.ReplicacaoDados = true; // the company follows replication...
    EditabilidadePagar r = EditabilidadeDetalhePagar(novo);
    EXPECT_TRUE(r.Editavel(DBEdit20)); // ...but a new title still chooses it
    EXPECT_TRUE(r.Editavel(b_Empresa));

    EntradaEditabilidadePagar alterado = novo;
    alterado.Estado = S::Edicao;
    alterado.ListaNaTela = false; // opened elsewhere than the list: group F does not run
    r = EditabilidadeDetalhePagar(alterado);
    EXPECT_FALSE(r[DBEdit20].Habilitado);
    EXPECT_TRUE(r[DBEdit20].SomenteLeitura);
    EXPECT_EQ(r[DBEdit20].Cor, TCorControle::FaceBotao);
    EXPECT_TRUE(r.Editavel(DBEdit7));

    // A payment in the history: the currency never editable, in any opening.
    for (S estado : {S::Insercao, S::Edicao}) {
        EntradaEditabilidadePagar pago;
        pago.Estado = estado;
        pago.ListaNaTela = false;
        pago.TemPagamentos = true;
        r = EditabilidadeDetalhePagar(pago);
        EXPECT_FALSE(r.Editavel(DBEdit4));
        EXPECT_FALSE(r.Editavel(b_indice));
        EXPECT_EQ(r[DBEdit4].Cor, TCorControle::FaceBotao);
        EXPECT_TRUE(r.Editavel(DBEdit7) || estado == S::Edicao);
    }
}

TEST(EditabilidadePagar, InvoiceTabByOrigin)
{
    struct Caso {
        const char *origem;
        bool nota;
    };
    for (const Caso &c : {Caso{"M", true}, Caso{"T", true}, Caso{"A", true}, Caso{"D", false}, Caso{"P", false}}) {
        EntradaEditabilidadePagar e;
        e.Origem = QString::fromLatin1(c.origem);
        const EditabilidadePagar r = EditabilidadeDetalhePagar(e);
        EXPECT_EQ(r[TabNotaEntrada].Visivel, c.nota) << c.origem;
        EXPECT_EQ(r[Label32].Visivel, c.nota) << c.origem;
    }
    // Approved under the workflow: the tab is shown for every origin but a forecast.
    EntradaEditabilidadePagar aprovado;
    aprovado.Estado = S::Edicao;
    aprovado.AprovacaoPagamento = true;
    aprovado.SituacaoAprovacao = QStringLiteral("A");
    aprovado.Origem = QStringLiteral("D");
    EXPECT_TRUE(EditabilidadeDetalhePagar(aprovado)[TabNotaEntrada].Visivel);
    aprovado.Origem = QStringLiteral("P");
    EXPECT_FALSE(EditabilidadeDetalhePagar(aprovado)[TabNotaEntrada].Visivel);
}

TEST(EditabilidadePagar, InboundTaxationLocksAllButOccurrencesMemosAndModify)
{
    for (bool ativa : {true, false}) {
        EntradaEditabilidadePagar e;
        e.Estado = ativa ? S::Edicao : S::Consulta;
        e.AtivaOuDesativa = ativa;
        e.AlteraTituloPagar = 1;
        e.TributacaoEntrada = true;
        const EditabilidadePagar r = EditabilidadeDetalhePagar(e);
        for (const QString &n : {DBEdit13, DBEdit20, DBEdit15, DBEdit1, DBEdit2, DBEdit4, DBEdit7, dbMultaPerc,
                                 DBEdit10, DBEdit11, dbEdtTaxaBoleto, DBDateEdit1, DBDateEdit2, DBDateEdit3,
                                 AdrockDBCalcEdit4, DBComboBox1, RG_Origem, b_Fornecedor, b_indice, cxGridAnexos,
                                 b_adiciona, b_exclui, b_parcela})
            EXPECT_FALSE(r.Editavel(n)) << n.toStdString() << " " << ativa;
        // an edit stays enabled but read-only; another input is disabled
        EXPECT_TRUE(r[DBEdit7].SomenteLeitura);
        EXPECT_FALSE(r[DBDateEdit3].Habilitado);
        for (const QString &n : {edmObservacao, edmObservacaoPagEletronico, TabSheet5, b_add_ocorrencia,
                                 b_del_ocorrencia, b_modifica, SpeedButton2, SpeedButton3})
            EXPECT_TRUE(r.Editavel(n)) << n.toStdString() << " " << ativa;
    }
}

TEST(EditabilidadePagar, BillingMethodCCollectionPlace)
{
    struct Caso {
        const char *nome;
        S estado;
        bool recno;
        int dias;
        const char *situacaoGravada;
        bool local;     // collection place editable
        bool fornecedor; // supplier editable
    };
    const Caso casos[] = {
        {"legacy, view", S::Consulta, true, 0, "A", true, true},
        {"legacy, edit", S::Edicao, true, 0, "A", true, true},
        {"edit, due in 2 days", S::Edicao, false, 2, "A", true, false},
        {"edit, due tomorrow", S::Edicao, false, 1, "A", false, false},
        {"edit, due tomorrow, pending", S::Edicao, false, 1, "N", true, false},
        {"view, not legacy", S::Consulta, false, 30, "N", false, false},
    };
    for (const Caso &c : casos) {
        EntradaEditabilidadePagar e;
        e.Estado = c.estado;
        e.AtivaOuDesativa = c.estado != S::Consulta;
        e.MetodoC = true;
        e.RecnoDataflexGravado = c.recno;
        e.DiasAteVencimentoOriginal = c.dias;
        e.SituacaoAprovacaoGravada = QString::fromLatin1(c.situacaoGravada);
        e.ListaNaTela = false;
        const EditabilidadePagar r = EditabilidadeDetalhePagar(e);
        EXPECT_EQ(r.Editavel(DBEdit13) && r.Editavel(B_Local), c.local) << c.nome;
        EXPECT_EQ(r.Editavel(DBEdit2), c.fornecedor || (c.estado == S::Edicao)) << c.nome;
    }
    // Without billing method C the collection place follows the opening alone.
    EntradaEditabilidadePagar e;
    e.Estado = S::Edicao;
    e.DiasAteVencimentoOriginal = 0;
    EXPECT_TRUE(EditabilidadeDetalhePagar(e).Editavel(DBEdit13));
}

TEST(EditabilidadePagar, AViewThenAChangeStartFromWhatTheResetLeaves)
{
    EntradaEditabilidadePagar vista;
    vista.Estado = S::Consulta;
    vista.AtivaOuDesativa = false;
    const EditabilidadePagar r1 = EditabilidadeDetalhePagar(vista);
    EXPECT_FALSE(r1[B_Novo].Habilitado);
    // Carried over without the reset, the next opening as a change enables what group C
    // enables (it shows the save-and-new button and enables its menu item, and leaves the
    // button as the view left it), and keeps the issue date locked: no group of a change
    // enables it.
    EntradaEditabilidadePagar mudanca;
    mudanca.Estado = S::Edicao;
    const EditabilidadePagar r2 = EditabilidadeDetalhePagar(mudanca, r1);
    EXPECT_TRUE(r2[Novo1].Habilitado);
    EXPECT_TRUE(r2[B_Novo].Visivel);
    EXPECT_FALSE(r2[B_Novo].Habilitado);
    EXPECT_TRUE(r2.Editavel(dbMultaPerc));
    EXPECT_FALSE(r2[DBDateEdit1].Habilitado);
    EXPECT_TRUE(EditabilidadeDetalhePagar(mudanca)[DBDateEdit1].Habilitado);
}

} // namespace
