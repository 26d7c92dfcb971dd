/*
 * Enters the form classes of the collection desk in the form registry, with one templated
 * RegisterFormClass call for each class named here. Five Registra functions enter further classes
 * themselves, and their calls stand among the others. A form of this library can be found by name
 * only once RegisterAcompanhamentoFormClasses has run, so the call belongs before the first lookup
 * by name.
 */
#include "collection/AcompanhamentoForms.h"

#include "collection/HistoricoClienteEstatisticas.h"
#include "collection/HistoricoClienteGerenciamento.h"
#include "collection/HistoricoClienteOcorrencias.h"
#include "collection/U_AcompanhamentoCobranca.h"
#include "collection/U_Consulta_Acompanhamento_Operacional.h"
#include "collection/U_Consulta_Acompanhamento_Operacional_Comentarios.h"
#include "collection/U_Consulta_Acompanhamento_Operacional_Legenda.h"
#include "collection/U_Consulta_Acompanhamento_Operacional_Titulo.h"
#include "collection/U_Consulta_Inadimplente.h"
#include "collection/U_Historico_Cliente_Detalhe_Credito.h"
#include "collection/U_Historico_Cliente.h"
#include "collection/U_Historico_Cliente_Detalhe.h"
#include "collection/U_Grafico_Pedido.h"
#include "collection/U_Grafico_Produto.h"
#include "collection/U_Historico_Cliente_DetalheBoaVista.h"
#include "collection/U_Historico_Cliente_Detalhe_Ocorrencia.h"
#include "collection/U_Notify.h"
#include "collection/U_Relatorio_Acompanhamento_Operacional.h"
#include "collection/U_Relatorio_Acompanhamento_Operacional_Sintetico.h"
#include "collection/U_Relatorio_Analise_Credito_Tormo.h"
#include "collection/U_Rel_Analise_Credito_Tormo.h"
#include "collection/U_Tipos_Relatorio.h"
#include "collection/U_Titulo_Receber_Novo_Ocorrencia.h"
#include "platform/ui/FormClasses.h"

namespace orlex::collection {

void RegisterAcompanhamentoFormClasses()
{
    using orlex::ui::RegisterFormClass;
    // A new form needs its header included above and a line in this list. Leaving the line out
    // still compiles, and the gap shows only when something asks the registry for that form by
    // name.
    RegisterFormClass<TF_Consulta_Acompanhamento_Operacional>();
    RegisterFormClass<TF_Consulta_Acompanhamento_Operacional_Legenda>();
    RegisterFormClass<TF_Consulta_Acompanhamento_Operacional_Comentarios>();
    RegisterFormClass<TF_Consulta_Acompanhamento_Operacional_Titulo>();
    RegisterFormClass<TF_Consulta_Inadimplente>();
    RegisterFormClass<TF_AcompanhamentoCobranca>();
    RegisterFormClass<TF_Titulo_Receber_Novo_Ocorrencia>();
    RegisterFormClass<TF_Notify>();
    RegisterFormClass<TF_Tipos_Relatorio>();
    RegisterFormClass<TF_Relatorio_Acompanhamento_Operacional>();
    RegisterFormClass<TF_Relatorio_Acompanhamento_Operacional_Sintetico>();
    // This call and the other Registra calls name no class here: what they register is decided
    // inside those functions, so a page is added or renamed there and not in this list.
    RegistraPaginaHistoricoCredito();
    RegisterFormClass<TF_Relatorio_Analise_Credito_Tormo>();
    RegisterFormClass<TF_Rel_Analise_Credito_Tormo>();
    RegistraAnaliseCredito();
    RegisterFormClass<TF_Historico_Cliente>();
    RegisterFormClass<TF_Historico_Cliente_Detalhe>();
    RegisterFormClass<TF_Historico_Cliente_Detalhe_Notas>();
    RegisterFormClass<TF_Consulta_Titulo_Receber_Comentarios_Historico>();
    RegisterFormClass<TF_Grafico_Produto>();
    RegisterFormClass<TF_Grafico_Pedido>();
    RegisterFormClass<TF_Historico_Cliente_Detalhe_Ocorrencia>();
    RegisterFormClass<TF_Historico_Cliente_DetalheBoaVista>();
    RegistraPaginaOcorrencias();
    RegistraPaginaEstatisticas();
    RegistraPaginaGerenciamento();
}

} // namespace orlex::collection
