// "Detalhes Ocorrência": the record dialog of one customer occurrence of the history's page
// "Ocorrências", bound to the page's data source: the date and time, the kind, the text (at
// most 1024 characters), the attached file's name and "&Anexar Arquivo", which saves the
// occurrence first and stores the chosen file's bytes under its key.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Historico_Cliente_Detalhe_Ocorrencia : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Historico_Cliente_Detalhe_Ocorrencia, TF_DetailGrid2)
public:
    TDBEdit *DBEditData = nullptr;
    TDBRadioGroup *DBRadioGroupTipo = nullptr;
    TDBMemo *DBMemoHistorico = nullptr;
    TDBText *DBTextArquivo = nullptr;
    TButton *btnArquivo = nullptr;
    // The file name without folder that the last attachment stored (empty when none was).
    QString ArquivoAnexado;

    // Binds the fields to the page's data source.
    void Liga(TDataSource *fonte);
    // The date, kind and text editable or read-only.
    void HabilitaCampos(bool editaveis);

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void btnArquivoClick(TObject *Sender);

protected:
    using inherited::inherited;
};
