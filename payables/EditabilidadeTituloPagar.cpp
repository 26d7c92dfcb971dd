/*
 * Works out which controls of the payable-title detail are enabled, writable, visible and how they
 * are coloured, as plain data keyed by control name. LeEntradaEditabilidadePagar gathers the facts
 * from the configuration, the user, the title, the company parameters and the payments.
 * EditabilidadeDetalhePagar then applies sections A to H to the previous state, where a later
 * section overrides an earlier one and a control that no rule touches keeps what it had. The group
 * functions at the end condense the result into all editable or all locked.
 */
#include "payables/EditabilidadeTituloPagar.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"

#include <cmath>

namespace orlex::payables {

using namespace ControleDetalhePagar;

// The inbound taxation lock in section G walks this list, so a control missing from it would
// escape that lock. It also decides which names the initial state holds.
const QStringList &ControlesEditabilidadePagar()
{
    static const QStringList todos{
        RG_Origem, DBEdit13, B_Local, DBEdit20, b_Empresa, DBEdit15, B_Especie, DBEdit1, DBEdit2,
        b_Fornecedor, b_Matricula, DBDateEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, b_indice, DBEdit7,
        dbMultaPerc, DBEdit8, dbMoraPerc, DBEdit9, DBEdit12, AdrockDBCalcEdit4, DBComboBox1,
        DBDateEdit4, DBEdit16, DBEdit14, dbEdtTaxaBoleto, DBEdit10, b_Banco, DBEdit11, edmObservacao,
        edmObservacaoPagEletronico, b_adiciona, b_modifica, b_exclui, Adiciona1, Modifica1, Exclui1,
        SpeedButton2, SpeedButton3, b_add_ocorrencia, b_del_ocorrencia, TabSheet5, cxGridAnexos,
        B_Novo, Novo1, b_parcela, Label32, TabNotaEntrada};
    return todos;
}

// A name without an entry reads as the default state and is not inserted; the static default keeps
// the returned reference valid.
const EstadoControlePagar &EditabilidadePagar::operator[](const QString &controle) const
{
    static const EstadoControlePagar padrao;
    const auto i = Controles.find(controle);
    return i == Controles.end() ? padrao : i->second;
}

EditabilidadePagar EditabilidadeInicialPagar()
{
    EditabilidadePagar e;
    for (const QString &c : ControlesEditabilidadePagar())
        e.Controles[c] = EstadoControlePagar{};
    return e;
}

namespace {

// The rules' verbs over the controls' states.
class RegrasEditabilidadePagar {
public:
    // Keeps a reference, so the verbs change the caller's state in place and that state must
    // outlive this object.
    explicit RegrasEditabilidadePagar(EditabilidadePagar &e) : E(e) {}
    void Habilita(std::initializer_list<QString> nomes, bool sim)
    {
        for (const QString &n : nomes)
            E.Controles[n].Habilitado = sim;
    }
    // Takes "writable" and stores its negation in SomenteLeitura. Habilitado is a separate flag: a
    // rule that enables a control does not make it writable.
    void Gravavel(std::initializer_list<QString> nomes, bool sim)
    {
        for (const QString &n : nomes)
            E.Controles[n].SomenteLeitura = !sim;
    }
    void Visivel(std::initializer_list<QString> nomes, bool sim)
    {
        for (const QString &n : nomes)
            E.Controles[n].Visivel = sim;
    }
    void Cor(const QString &n, TCorControle cor) { E.Controles[n].Cor = cor; }
    // Company by replication.
    void RegraR(bool replicacao)
    {
        Habilita({DBEdit20, b_Empresa}, !replicacao);
        Gravavel({DBEdit20}, !replicacao);
    }
    EditabilidadePagar &E;
};

bool OrigemComNotaPagar(const QString &origem)
{
    return origem == u"M" || origem == u"T" || origem == u"A";
}

} // namespace

// The previous state matters: G can make DBEdit13 read-only and no rule here makes it writable
// again, so a clean start needs EditabilidadeInicialPagar. F runs after the opening rules so that
// they cannot reopen what it closes. H comes last to colour by the final Habilitado; it ignores
// read-only, so an enabled edit that G made read-only gets the window colour.
EditabilidadePagar EditabilidadeDetalhePagar(const EntradaEditabilidadePagar &e, EditabilidadePagar anterior)
{
    EditabilidadePagar r = std::move(anterior);
    RegrasEditabilidadePagar c(r);
    const bool insercao = e.Estado == TEstadoTituloPagar::Insercao;
    const bool edicao = e.Estado == TEstadoTituloPagar::Edicao;
    const bool aprovadoOuVistado = e.SituacaoAprovacao == u"A" || e.SituacaoAprovacao == u"V";

    // A: state and approval.
    if (insercao) {
        // A new title opens its header whatever the approval setting. With approval off, a title
        // that is not new gets nothing from section A.
        c.Habilita({RG_Origem, DBEdit20, b_Empresa, DBEdit15, B_Especie, DBEdit1, DBDateEdit2, DBDateEdit3,
                    DBEdit4, b_indice, DBEdit7, DBEdit2, b_Fornecedor},
                   true);
        c.Visivel({Label32, TabNotaEntrada}, OrigemComNotaPagar(e.Origem));
    } else if (e.AprovacaoPagamento) {
        if (!aprovadoOuVistado) {
            c.Habilita({RG_Origem, DBEdit15, B_Especie, DBEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, b_indice,
                        DBEdit7, DBEdit2, b_Fornecedor, AdrockDBCalcEdit4, DBComboBox1, DBDateEdit4},
                       true);
            c.Cor(DBComboBox1, TCorControle::Janela);
            c.Visivel({Label32, TabNotaEntrada}, OrigemComNotaPagar(e.Origem));
            c.RegraR(e.ReplicacaoDados);
        } else if (e.Origem != u"P") {
            // Approved or visaed with an origin other than P: the header closes, except that
            // DBEdit1 stays enabled and the two memos stay writable.
            c.Habilita({DBEdit13, B_Local, RG_Origem, DBEdit15, B_Especie}, false);
            c.Habilita({DBEdit1}, true);
            c.Habilita({DBDateEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, b_indice, DBEdit7, DBEdit2, b_Fornecedor},
                       false);
            c.Visivel({TabNotaEntrada}, true);
            c.Gravavel({edmObservacao, edmObservacaoPagEletronico}, true);
            c.Habilita({AdrockDBCalcEdit4, DBComboBox1, DBDateEdit4}, false);
            c.Cor(DBComboBox1, TCorControle::Menu);
            c.RegraR(e.ReplicacaoDados);
        } else {
            // Origin P keeps most of the header open even after approval. DBEdit2 and b_Fornecedor
            // are not in this list, so they keep their previous state.
            c.Habilita({RG_Origem, DBEdit15, B_Especie, DBEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, b_indice,
                        DBEdit7},
                       true);
            c.Visivel({TabNotaEntrada}, false);
            c.RegraR(e.ReplicacaoDados);
        }
        // The user's right over the cost lines of an approved or visaed title; no row for the
        // user leaves the buttons and the flag as they were.
        if (aprovadoOuVistado && e.AlterarDistribuicao) {
            const bool pode = *e.AlterarDistribuicao != 0;
            c.Habilita({b_adiciona, b_modifica, b_exclui}, pode);
            // Kept in the returned state because section C reads it: with the right, the cost
            // buttons survive the opening's lock.
            r.AlteraDistribuicao = pode;
        }
    }

    // B: legacy integration.
    if (e.DataIntegracao && e.NumeroRecnoDataflex != 0)
        c.Habilita({RG_Origem}, true);

    // C: the opening's lock.
    if (e.AtivaOuDesativa) {
        // Runs after A and reopens part of what it closed. For an approved title of origin T, A
        // disables DBEdit13, DBEdit4 and DBEdit7; here the first two are enabled again and DBEdit7
        // stays disabled. The cost buttons are enabled whatever A set.
        c.RegraR(e.ReplicacaoDados);
        c.Habilita({DBEdit13, B_Local}, true);
        c.Gravavel({RG_Origem}, true);
        c.Visivel({B_Novo}, true);
        c.Habilita({Novo1, b_parcela, b_adiciona, b_modifica, b_exclui, Adiciona1, Modifica1, Exclui1}, true);
        c.Habilita({DBEdit4, dbMultaPerc, dbMoraPerc, DBEdit12, DBEdit8, DBEdit9, DBEdit16, DBEdit10, DBEdit11,
                    DBEdit14, b_indice, b_Banco, b_add_ocorrencia, b_del_ocorrencia},
                   true);
        c.Gravavel({edmObservacao, edmObservacaoPagEletronico}, true);
        c.Habilita({DBEdit1, b_Matricula, dbEdtTaxaBoleto, cxGridAnexos}, true);
    } else {
        c.Habilita({DBEdit13, B_Local}, false);
        c.Gravavel({RG_Origem}, false);
        // The instalment button stays usable under the lock, unlike the popup items and B_Novo.
        c.Habilita({b_parcela}, true);
        if (!r.AlteraDistribuicao)
            c.Habilita({b_adiciona, b_modifica, b_exclui}, false);
        c.Habilita({Novo1, Adiciona1, Modifica1, Exclui1, B_Novo}, false);
        c.Habilita({DBEdit4, dbMultaPerc, dbMoraPerc, DBEdit12, DBEdit8, DBEdit9, DBEdit16, DBEdit10, DBEdit11,
                    DBEdit14, b_indice, b_Banco, dbEdtTaxaBoleto},
                   false);
        c.RegraR(e.ReplicacaoDados);
        // The company parameter lifts the lock for part of the header only: DBEdit4 and the
        // charges closed above stay closed. DBDateEdit1 is closed without the parameter but not
        // opened by it.
        const bool empresaAltera = e.AlteraTituloPagar != 0;
        c.Habilita({DBEdit15, DBEdit2, B_Especie, b_Fornecedor, DBDateEdit2, DBDateEdit3, DBEdit7,
                    AdrockDBCalcEdit4, DBComboBox1, DBDateEdit4},
                   empresaAltera);
        if (!empresaAltera)
            c.Habilita({DBDateEdit1}, false);
        c.Cor(DBComboBox1, empresaAltera ? TCorControle::Janela : TCorControle::Menu);
        c.Gravavel({edmObservacao}, empresaAltera);
        c.Gravavel({edmObservacaoPagEletronico}, false);
        c.Habilita({DBEdit1, b_Matricula}, empresaAltera);
    }

    // D: legacy integration under billing method C.
    if (e.MetodoC) {
        if (e.RecnoDataflexGravado) {
            c.Habilita({DBEdit13, B_Local, DBEdit2, b_Fornecedor}, true);
            c.Cor(DBEdit2, TCorControle::Janela);
        }
        // Without a stored recno, an edited title opens DBEdit13 and B_Local only when the
        // original due date is at least two days ahead: 2 opens them, 1 (tomorrow) closes them. A
        // stored approval of "N" opens them regardless of the days.
        if (edicao || insercao) {
            if (e.RecnoDataflexGravado)
                c.Habilita({DBEdit13, B_Local}, true);
            else if (edicao)
                c.Habilita({DBEdit13, B_Local}, e.DiasAteVencimentoOriginal > 1);
            if (edicao && e.SituacaoAprovacaoGravada == u"N")
                c.Habilita({DBEdit13, B_Local}, true);
        }
    }

    // E: currency and company of a new title.
    if (r[DBEdit4].Habilitado) {
        // Tests the result of A to D, so a currency they closed is not reopened here; one still
        // open closes once the title has payments.
        c.Habilita({DBEdit4, b_indice}, !e.TemPagamentos);
        c.Cor(DBEdit4, e.TemPagamentos ? TCorControle::FaceBotao : TCorControle::Janela);
    }
    if (insercao) {
        // Comes after the replication rule, so a new title can choose its company even where
        // replication had locked it.
        c.Habilita({DBEdit20, b_Empresa}, true);
        c.Gravavel({DBEdit20}, true);
    }

    // F: a title changed from the list keeps its identity.
    if (edicao && e.ListaNaTela)
        c.Habilita({DBEdit20, b_Empresa, DBEdit15, B_Especie, DBEdit1, DBEdit2, b_Fornecedor, DBDateEdit2,
                    DBDateEdit3, DBEdit4, b_indice, DBEdit7, DBEdit11, RG_Origem, AdrockDBCalcEdit4, DBDateEdit4},
                   false);

    // G: inbound taxation locks the header and the tabs: plain and data-aware edits become
    // read-only, every other input is disabled.
    if (e.TributacaoEntrada) {
        static const QStringList edits{DBEdit13, DBEdit20, DBEdit15, DBEdit1, DBEdit2, DBEdit4, DBEdit7,
                                       dbMultaPerc, DBEdit8, dbMoraPerc, DBEdit9, DBEdit12, DBEdit16,
                                       DBEdit14, dbEdtTaxaBoleto, DBEdit10, DBEdit11, edmObservacao,
                                       edmObservacaoPagEletronico};
        static const QStringList foraDoPainel{B_Novo, Novo1, Adiciona1, Modifica1, Exclui1,
                                              Label32, TabNotaEntrada, TabSheet5};
        // Edits stay enabled but read-only, and the rest are disabled: DBEdit7 becomes read-only,
        // b_Banco is disabled, and TabSheet5 is skipped.
        for (const QString &n : ControlesEditabilidadePagar()) {
            if (foraDoPainel.contains(n))
                continue;
            if (edits.contains(n))
                r.Controles[n].SomenteLeitura = true;
            else
                r.Controles[n].Habilitado = false;
        }
        // These lines must follow the loop, which has just disabled or locked most of the controls
        // they reopen; the memos need both flags set again to accept text.
        c.Habilita({b_modifica, SpeedButton2, SpeedButton3}, true);
        c.Habilita({b_adiciona, b_parcela, b_exclui}, false);
        c.Habilita({edmObservacao, edmObservacaoPagEletronico, TabSheet5, b_add_ocorrencia, b_del_ocorrencia},
                   true);
        c.Gravavel({edmObservacao, edmObservacaoPagEletronico}, true);
    }

    // H: colours.
    for (const QString &n : {DBEdit20, DBEdit15, DBEdit1, DBDateEdit1, DBDateEdit2, DBDateEdit3, DBEdit7, DBEdit2,
                             DBEdit4})
        c.Cor(n, r[n].Habilitado ? TCorControle::Janela : TCorControle::FaceBotao);
    return r;
}

EntradaEditabilidadePagar LeEntradaEditabilidadePagar(double sequencialTitulo, TEstadoTituloPagar estado,
                                                      bool ativaOuDesativa, bool listaNaTela)
{
    using orlex::frame::NovaConsulta;
    EntradaEditabilidadePagar e;
    e.Estado = estado;
    e.AtivaOuDesativa = ativaOuDesativa;
    e.ListaNaTela = listaNaTela;
    e.AprovacaoPagamento = PegaConfiguracao(QStringLiteral("APROVACAO_PAGAMENTO")).toInt() == 1;
    e.ReplicacaoDados = PegaConfiguracao(QStringLiteral("UTILIZA_REPLICACAO_DADOS")).toInt() == 1;
    e.MetodoC = PegaConfiguracao(QStringLiteral("CALCULO_FATURAMENTO")).toString() == QStringLiteral("METODO_C");
    auto usuario = NovaConsulta({QStringLiteral("SELECT /*PRG #4044*/ ALTERAR_DISTRIBUICAO FROM ORLEX_RH.FUNCIONARIO"),
                                 QStringLiteral("WHERE USERNAME = USER")});
    usuario->Open();
    // Without a row the optional stays unset, which differs from 0: unset changes nothing in
    // section A, while 0 takes the cost buttons away.
    if (!usuario->Eof())
        e.AlterarDistribuicao = usuario->Fields(0)->AsInteger();
    // Every column, so that a column the suite does not keep reads as empty.
    auto t = NovaConsulta({QStringLiteral("SELECT /*PRG #4044*/ t.* FROM ORLEX_FIN.TITULO_PAGAR t"),
                           QStringLiteral(" WHERE t.SEQUENCIAL_TITULO_PAGAR = :chave")});
    t->ParamByName(QStringLiteral("chave"))->SetAsFloat(sequencialTitulo);
    t->Open();
    // A title that is not found returns with the configuration and the user's right filled and the
    // other facts at their defaults.
    if (t->Eof())
        return e;
    auto campo = [&](const char *nome) { return t->FindField(QString::fromLatin1(nome)); };
    auto texto = [&](const char *nome) { TField *f = campo(nome); return f ? f->AsString() : QString(); };
    e.SituacaoAprovacao = texto("SITUACAO_APROVACAO");
    // Both start from the stored row; section A decides by SituacaoAprovacao and section D by this
    // one.
    e.SituacaoAprovacaoGravada = e.SituacaoAprovacao;
    e.Origem = texto("ORIGEM");
    e.DataIntegracao = campo("DATA_INTEGRACAO") && !campo("DATA_INTEGRACAO")->IsNull();
    if (TField *recno = campo("NUMERO_RECNO_DATAFLEX")) {
        e.NumeroRecnoDataflex = recno->AsFloat();
        // Not the same test as a non-zero number: a stored 0 counts as recorded for section D, but
        // does not meet the non-zero condition of section B.
        e.RecnoDataflexGravado = !recno->IsNull() && !recno->AsString().trimmed().isEmpty();
    }
    e.TributacaoEntrada = campo("SEQUENCIAL_TRIBUTACAO_ENTRADA") && !campo("SEQUENCIAL_TRIBUTACAO_ENTRADA")->IsNull();
    // Both dates lose their time before the subtraction, so whole days are counted: due on the
    // 10th with the server on the 8th gives 2 at any hour, and a past date gives a negative
    // number.
    if (TField *original = campo("DATA_VENCIMENTO_ORIGINAL"); original && !original->IsNull())
        e.DiasAteVencimentoOriginal =
            int(std::lround(DateOf(original->AsDateTime()) - DateOf(PegaDataServidor())));
    auto parametros = NovaConsulta({QStringLiteral("SELECT NVL(ALTERA_TITULO_PAGAR, 0) FROM ORLEX_FIN.PARAMETROS"),
                                    QStringLiteral(" WHERE CODIGO_EMPRESA = :empresa")});
    parametros->ParamByName(QStringLiteral("empresa"))->SetAsFloat(campo("CODIGO_EMPRESA")->AsFloat());
    parametros->Open();
    // No parameter row counts as 0, like a null column, and keeps the header closed under the
    // opening's lock.
    e.AlteraTituloPagar = parametros->Eof() ? 0 : parametros->Fields(0)->AsInteger();
    auto pagamentos = NovaConsulta({QStringLiteral("SELECT 1 FROM ORLEX_FIN.PAGAMENTO_TITULO"),
                                    QStringLiteral(" WHERE SEQUENCIAL_TITULO_PAGAR = :chave")});
    pagamentos->ParamByName(QStringLiteral("chave"))->SetAsFloat(sequencialTitulo);
    pagamentos->Open();
    // Only the existence of a payment row matters, not how many there are or their amounts.
    e.TemPagamentos = !pagamentos->Eof();
    return e;
}

const QStringList &ControlesDoGrupoPagar(TGrupoControlesPagar grupo)
{
    static const QStringList cabecalho{DBEdit15, B_Especie, DBEdit1, DBEdit2, b_Fornecedor, DBDateEdit2,
                                       DBDateEdit3, DBEdit4, b_indice, DBEdit7};
    static const QStringList encargos{dbMultaPerc, DBEdit8, dbMoraPerc, DBEdit9, DBEdit12,
                                      DBEdit10, b_Banco, dbEdtTaxaBoleto};
    static const QStringList custos{b_adiciona, b_modifica, b_exclui};
    static const QStringList ocorrencias{TabSheet5, b_add_ocorrencia, b_del_ocorrencia};
    static const QStringList anexos{cxGridAnexos};
    static const QStringList memos{edmObservacao, edmObservacaoPagEletronico};
    switch (grupo) {
    case TGrupoControlesPagar::Cabecalho: return cabecalho;
    case TGrupoControlesPagar::Encargos: return encargos;
    case TGrupoControlesPagar::Custos: return custos;
    case TGrupoControlesPagar::Ocorrencias: return ocorrencias;
    case TGrupoControlesPagar::Anexos: return anexos;
    case TGrupoControlesPagar::Memos: return memos;
    }
    // Reached only by a value outside the cases above; the function returns a reference and needs
    // a list to answer with.
    return memos;
}

// Not the opposite of GrupoTravadoPagar: when b_modifica alone is editable among the three cost
// buttons, both functions answer false.
bool GrupoEditavelPagar(const EditabilidadePagar &e, TGrupoControlesPagar grupo)
{
    for (const QString &n : ControlesDoGrupoPagar(grupo))
        if (!e.Editavel(n))
            return false;
    return true;
}

// One editable control is enough to answer false, so true means the whole group is closed.
bool GrupoTravadoPagar(const EditabilidadePagar &e, TGrupoControlesPagar grupo)
{
    for (const QString &n : ControlesDoGrupoPagar(grupo))
        if (e.Editavel(n))
            return false;
    return true;
}

} // namespace orlex::payables
