/*
 * Registers the frame's form classes with the platform's form-class registry, one call per class,
 * in a single function. Each class is a template argument, so its header has to be included above.
 * A form class added to the frame needs both its include and its line here.
 */
#include "frame/FrameForms.h"

#include "frame/C_Consult_Form.h"
#include "frame/C_Consult_Form5.h"
#include "frame/C_DETAIL_FORM.h"
#include "frame/C_DetailGrid2.h"
#include "frame/C_DetailGrid5.h"
#include "frame/C_DetailGrid7.h"
#include "frame/C_Dialog_Form7.h"
#include "frame/C_EntryGrid2.h"
#include "frame/C_EntryGrid5.h"
#include "frame/C_Filter.h"
#include "frame/C_Filter5.h"
#include "frame/C_FiltroGlobal.h"
#include "frame/C_FiltroGlobal2.h"
#include "frame/C_Form.h"
#include "frame/C_Form5.h"
#include "frame/C_Global_Form.h"
#include "frame/C_Global_Form5.h"
#include "frame/C_Global_Form7.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal2.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/C_PesquisaGlobal5Report.h"
#include "frame/C_Print_Form.h"
#include "frame/C_Print_Form5.h"
#include "frame/U_Erro.h"
#include "frame/U_Listagem.h"
#include "frame/U_Listagem5.h"
#include "frame/U_Login_Confirmacao.h"
#include "frame/U_Preview.h"
#include "frame/U_ProcessarContabilizacaoInconsistencia.h"
#include "frame/U_RelatorioExportar.h"
#include "frame/U_Relatorio_Default.h"
#include "frame/U_Relatorio_Default5.h"
#include "platform/ui/FormClasses.h"

namespace orlex::frame {

// Registration happens when this function is called, not at load, so it has to run before any code
// that relies on the registry for these classes.
void RegisterFrameFormClasses()
{
    using orlex::ui::RegisterFormClass;
    RegisterFormClass<TF_Global_Form>();
    RegisterFormClass<TF_Single_Form>();
    RegisterFormClass<TF_Global_Form5>();
    RegisterFormClass<TF_Single_Form5>();
    RegisterFormClass<TCF_Global_Form7>();
    RegisterFormClass<TCF_Dialog_Form7>();
    RegisterFormClass<TFilter>();
    RegisterFormClass<TFilter5>();
    RegisterFormClass<TDetail_Form>();
    RegisterFormClass<TF_Consult_Form>();
    RegisterFormClass<TF_Consult_Form5>();
    RegisterFormClass<TF_DetailGrid2>();
    RegisterFormClass<TF_FiltroGlobal>();
    RegisterFormClass<TF_EntryGrid2>();
    RegisterFormClass<TF_FiltroGlobal2>();
    RegisterFormClass<TF_EntryGrid5>();
    RegisterFormClass<TF_DetailGrid5>();
    RegisterFormClass<TCF_DetailGrid7>();
    RegisterFormClass<TF_PesquisaGlobal>();
    RegisterFormClass<TF_PesquisaGlobal2>();
    RegisterFormClass<TF_PesquisaGlobal5>();
    // Derives directly from TForm, so no registration of another search dialog stands in for this
    // one.
    RegisterFormClass<TF_PesquisaGlobal5Report>();
    RegisterFormClass<TF_Login_Confirmacao>();
    RegisterFormClass<TF_Erro>();
    RegisterFormClass<TF_ProcessarContabilizacaoInconsistencia>();
    RegisterFormClass<TF_Relatorio_Default>();
    RegisterFormClass<TF_Relatorio_Default5>();
    RegisterFormClass<TF_Listagem>();
    RegisterFormClass<TF_Listagem5>();
    // The preview window that TF_Print_Form5::Preview creates for each report.
    RegisterFormClass<TF_Preview>();
    RegisterFormClass<TF_Print_Form>();
    // Derives from TF_Global_Form5, not from TF_Print_Form, so the two print bases are separate
    // entries although they share the button guard.
    RegisterFormClass<TF_Print_Form5>();
    // The dialog that exportar_relatorio creates for each call.
    RegisterFormClass<TF_RelatorioExportar>();
}

} // namespace orlex::frame
