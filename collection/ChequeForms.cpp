/*
 * Registers the cheque screens by class and hands other subsystems a cheque reader through an
 * interface, so they need not know the component behind it. The adapter forwards each call to the
 * component and passes its readings back to whoever set the callback.
 */
#include "collection/ChequeForms.h"

#include "collection/LeitorChequeInterface.h"
#include "collection/U_Cheque.h"
#include "collection/U_Cheque_Detalhe.h"
#include "collection/U_Cheque_Detalhe_Instrucao.h"
#include "collection/U_LeitorCheque.h"
#include "platform/ui/FormClasses.h"

namespace orlex::collection {

namespace {

// The reader of another subsystem's screen: this subsystem's reader component, owned by the
// screen.
class LeitorChequeSerial : public ILeitorChequeSerial {
public:
    explicit LeitorChequeSerial(TComponent *dono) : FLeitor(new TLeitorCheque(dono))
    {
        FLeitor->OnLeitura = [this](const QString &pacote) {
            // The callback is looked up at each reading, so the screen may set or replace it after
            // construction; without one the packet is dropped.
            if (OnLeitura)
                OnLeitura(pacote);
        };
    }
    void Configura(bool fecharAntes) override { FLeitor->Configura(fecharAntes); }
    QString TipoLeitor() const override { return FLeitor->TipoLeitor(); }
    void Fecha() override { FLeitor->Fecha(); }
    void MostraConfiguracao() override { FLeitor->MostraConfiguracao(); }
    void MostraEstadoEm(TPanel *luz) override { FLeitor->MostraEstadoEm(luz); }
    void Solta() override
    {
        // The component belongs to the screen and its handler captures this adapter, so the
        // handler is cleared before the release.
        FLeitor->OnLeitura = nullptr;
        FLeitor->Solta();
    }

private:
    TLeitorCheque *FLeitor;
};

} // namespace

void RegisterChequeFormClasses()
{
    using orlex::ui::RegisterFormClass;
    RegisterFormClass<TF_Cheque>();
    RegisterFormClass<TF_Cheque_Detalhe>();
    RegisterFormClass<TF_Cheque_Detalhe_Instrucao>();
    LeitorChequeSerialRegistrado() = [](TComponent *dono) {
        return std::unique_ptr<ILeitorChequeSerial>(new LeitorChequeSerial(dono));
    };
}

} // namespace orlex::collection
