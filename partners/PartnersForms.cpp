/*
 * Registers the form classes of the partner windows with the user interface's class registry,
 * through one function that the program calls. Most classes are named here one by one as template
 * arguments, while three groups are left to registration functions of their own. The function
 * takes no arguments, returns nothing and makes no choices: each call runs once, from top to
 * bottom. The headers above matter because each class named below must be declared before it can
 * be a template argument.
 */
#include "partners/PartnersForms.h"

#include "partners/ClienteInterface.h"
#include "partners/LimiteCreditoInterface.h"
#include "partners/U_CEP.h"
#include "partners/U_CepCadastro.h"
#include "partners/U_ConsultaPreCadastroEntidade.h"
#include "partners/U_Entidade2.h"
#include "partners/U_Entidade2ClienteContaCategoria.h"
#include "partners/U_Entidade2_Cliente.h"
#include "partners/U_Entidade2_Cliente_CND.h"
#include "partners/U_Entidade2_ClienteCateg.h"
#include "partners/U_Entidade2_Cliente_Agente.h"
#include "partners/U_Entidade2_Cliente_Detalhe_Historico_Ocorrencia.h"
#include "partners/U_Entidade2_Cliente_EnderecoR.h"
#include "partners/U_Entidade2_Cliente_Local_Entrega.h"
#include "partners/U_Entidade2_Cliente_Detalhe_Especie_Cobranca.h"
#include "partners/U_Entidade2_Cliente_Documento_Credito.h"
#include "partners/U_Entidade2_Cliente_EnderecoR.h"
#include "partners/U_Entidade2_Cliente_Itens_Instrucao_Cobranca.h"
#include "partners/U_Entidade2_Cliente_Solicitacao_Credito.h"
#include "partners/U_Entidade2_Cliente_Informacoes.h"
#include "partners/U_Entidade2_Detalhe.h"
#include "partners/U_Historico_Entidade.h"
#include "partners/U_SEFAZ.h"
#include "partners/U_Unidade_Medida.h"
#include "partners/U_Entidade2_AssessorPecuario.h"
#include "partners/U_Entidade2_Pecuarista.h"
#include "partners/U_EntidadePecuaristaDocumentos.h"
#include "partners/U_PropriedadeRuralDetalhe.h"
#include "partners/U_PropriedadeRuralCulturaDetalhe.h"
#include "partners/U_PropriedadeRuralTalhaoDetalhe.h"
#include "partners/U_PropriedadeRuralSocioDetalhe.h"
#include "partners/U_PropriedadeRuralDetalheArrendatario.h"
#include "partners/U_PropriedadeRuralDetalheMatricula.h"
#include "partners/U_Solicita_Alteracao_Limite_Credito.h"
#include "partners/U_Simulador_Credito.h"
#include "partners/U_Tipo_Tabela.h"
#include "partners/U_Entidade2_Cooperado.h"
#include "partners/U_Entidade2_Fornecedor.h"
#include "partners/U_Entidade2_FornecedorArmazemDetalhe.h"
#include "partners/U_Entidade2_Fornecedor_ContasBancarias.h"
#include "platform/ui/FormClasses.h"

namespace orlex::partners {

// A new partner window needs its header above and a line here, unless one of the three helper
// functions registers it. No record is kept of having run, so a second call repeats every
// registration, and an exception from one line leaves the later ones undone.
void RegisterPartnersFormClasses()
{
    using orlex::ui::RegisterFormClass;
    // Runs before the direct registrations, so nothing in it can count on the classes below being
    // registered yet.
    RegisterFornecedorAbasFormClasses();
    RegisterFormClass<TF_Entidade2>();
    // No header above carries this class's name; it comes in through one of the others. The same
    // goes for several classes below, such as TF_Entidade2_ClienteLinha, so an include that seems
    // to match no line may still be needed.
    RegisterFormClass<TF_Pesquisa_Entidade2>();
    RegisterFormClass<TF_Entidade2_Detalhe>();
    RegisterFormClass<TF_Entidade2_Cliente>();
    RegisterFormClass<TF_Entidade2_Cliente_Local_Entrega>();
    RegisterFormClass<TF_Entidade2_Cliente_CND>();
    RegisterFormClass<TF_Entidade2ClienteContaCategoria>();
    RegisterFormClass<TF_Entidade2_Cliente_Detalhe_Especie_Cobranca>();
    RegisterFormClass<TF_Entidade2_Cliente_Itens_Instrucao_Cobranca>();
    RegisterFormClass<TF_Entidade2_Cliente_Solicitacao_Credito>();
    RegisterFormClass<TF_Entidade2_Cliente_Documento_Credito>();
    RegisterFormClass<TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia>();
    RegisterFormClass<TF_Entidade2_Cliente_Agente>();
    RegisterFormClass<TF_Entidade2_ClienteCateg>();
    RegisterFormClass<TF_Entidade2_ClienteLinha>();
    RegisterFormClass<TF_Entidade2_Cliente_EnderecoR>();
    RegisterFormClass<TF_Entidade2_Cliente_Informacao>();
    RegisterFormClass<TF_Entidade2_Cliente_Grupo>();
    RegisterFormClass<TF_Entidade2_Cliente_Dependente>();
    RegisterFormClass<TF_Entidade2_Cliente_Proprietario>();
    RegisterFormClass<TF_Entidade2_Cliente_Anexo>();
    RegisterFormClass<TF_Entidade2_Cliente_Anexo_Detalhe>();
    RegisterFormClass<TF_Historico_Entidade>();
    RegisterFormClass<TF_ConsultaPreCadastroEntidade>();
    RegisterFormClass<TF_PreCadastroEntidadeMotivoCancelamento>();
    RegisterFormClass<TF_SEFAZ>();
    RegisterFormClass<TF_CEP>();
    RegisterFormClass<TF_CepCadastro>();
    // A list window and its detail window are separate classes, and registering one does not
    // register the other. TF_Unidade_Medida and TF_Tipo_Tabela have the same kind of pair, so both
    // lines must be kept together when one is moved or renamed.
    RegisterFormClass<TF_CepCadastroDetalhe>();
    RegisterFormClass<TF_Relatorio_Cep>();
    RegisterFormClass<TF_Unidade_Medida>();
    RegisterFormClass<TF_Unidade_Medida_Detalhe>();
    RegisterFormClass<TF_Entidade2_Pecuarista>();
    RegisterFormClass<TF_EntidadePecuaristaDocumentos>();
    RegisterFormClass<TF_Entidade2_AssessorPecuario>();
    RegisterFormClass<TF_PropriedadeRuralDetalhe>();
    RegisterFormClass<TF_PropriedadeRuralCulturaDetalhe>();
    RegisterFormClass<TF_PropriedadeRuralTalhaoDetalhe>();
    RegisterFormClass<TF_PropriedadeRuralSocioDetalhe>();
    RegisterFormClass<TF_PropriedadeRuralDetalheArrendatario>();
    RegisterFormClass<TF_PropriedadeRuralDetalheMatricula>();
    RegisterFormClass<TF_Solicita_Alteracao_Limite_Credito>();
    RegisterFormClass<TF_Solicita_Alteracao_Limite_Credito_Detalhe>();
    RegisterFormClass<TF_Simulador_Credito>();
    RegisterFormClass<TF_Tipo_Tabela>();
    RegisterFormClass<TF_Tipo_Tabela_Detalhe>();
    RegisterFormClass<TF_Entidade2_Cooperado>();
    RegisterFormClass<TF_Entidade2_Fornecedor>();
    RegisterFormClass<TF_Entidade2_FornecedorArmazemDetalhe>();
    RegisterFormClass<TF_Entidade2_Fornecedor_ContasBancarias>();
    // These last two calls come after every class named directly above, so whatever they do can
    // count on those classes being registered. Moving them up would take that away.
    RegistraConsultaCliente();
    RegistraSolicitaLimiteCredito();
}

} // namespace orlex::partners
