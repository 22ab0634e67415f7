/*
 * Paints a plain coloured rectangle over the frame while the service reports a shown view, and
 * otherwise leaves the frame alone. The rectangle is a scissored clear, so it needs no shader or
 * geometry. The GL state it changes is read beforehand and written back at the end.
 */
#include "Classes/GameCenterViewLayer.h"

#include "Classes/LibEntryPoints.h"
#include "Kits/Host/Host.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"

void DrawGameCenterViewLayer(uint32_t framebuffer, int width, int height)
{
    if (!HasShellHost())
        return;
    const GameCenterView::Kind kind = GetShellHost().GetGameCenter().GetShownView().kind;
    if (kind == GameCenterView::kNone)
        return;
    // The engine's device keeps its own view of this state: leave it as found.
    GLint boundFramebuffer = 0;
    GLint scissorTest = 0;
    GLint scissorBox[4] = {};
    GLfloat clearColor[4] = {};
    GLint colorMask[4] = {};
    gGL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFramebuffer);
    gGL.GetIntegerv(GL_SCISSOR_TEST, &scissorTest);
    gGL.GetIntegerv(GL_SCISSOR_BOX, scissorBox);
    gGL.GetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    gGL.GetIntegerv(GL_COLOR_WRITEMASK, colorMask);

    gGL.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gGL.Enable(GL_SCISSOR_TEST);
    // At 1136 x 640 the margins are 56 and 32, which leaves a sheet of 1024 x 576.
    const int marginX = width / 20;
    const int marginY = height / 20;
    gGL.Scissor(marginX, marginY, width - 2 * marginX, height - 2 * marginY);
    // A clear obeys the colour mask, so a channel left switched off would keep the old frame's
    // values.
    gGL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (kind == GameCenterView::kLeaderboard)
        gGL.ClearColor(0.9f, 0.9f, 0.9f, 1.0f);
    else
        gGL.ClearColor(0.7f, 0.8f, 1.0f, 1.0f);
    gGL.Clear(GL_COLOR_BUFFER_BIT);

    gGL.ColorMask(colorMask[0] != 0, colorMask[1] != 0, colorMask[2] != 0, colorMask[3] != 0);
    gGL.ClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    gGL.Scissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    // The test is on at this point, so only the case where it was found off needs a call.
    if (!scissorTest)
        gGL.Disable(GL_SCISSOR_TEST);
    gGL.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFramebuffer));
}
