// EngineFrame_local.h -- for Platform/Engine only: how the frame calls reach the draw queue.
#pragma once

struct PR_Object;

// Empties the queue (PR_BeginFrame).
void EngineQueueClear();
// Draws what is queued, opaque items first then translucent ones back to front, and empties
// the queue (PR_FlushPolygons, PR_RenderFrame).
void EngineQueueFlush();
// Drops the queued items of an object that is being deleted (PR_DeleteObject).
void EngineQueueForgetObject( const PR_Object *object );

struct AppWindow;
// The window given to PR_SetWindow (owner of the fatal error's box), or null.
AppWindow *EngineAppWindow();
