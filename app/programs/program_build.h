#pragma once
// Building the Program page's frames (programs/program_frames.cpp); called by
// FormDOV::setupProgramPage (programs/program_form.cpp).
class FormDOV;

namespace kxapp {

// The step editor frameMemorySetting with its controls and handlers (hidden).
void BuildStepEditor(FormDOV& form);
// The chain editor fraProgramOrder with its controls and handlers (hidden).
void BuildChainEditor(FormDOV& form);
// The transfer's progress frame frameProgress (hidden).
void BuildProgressFrame(FormDOV& form);

// Enter typed in the mask box txtMemCH (programs/program_editor.cpp): spreads the mask over
// the channel boxes; a mask above 255 is refused with a message and the box shows the mask
// of the channel boxes again.
void MaskBoxEnter(FormDOV& form);

} // namespace kxapp
