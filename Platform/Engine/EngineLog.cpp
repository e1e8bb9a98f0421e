// EngineLog.cpp -- the engine's log and fatal error, in place of the old engine's log file and error box.
//
// Offers   PR_Log (time-stamped lines in pr.log while logging is on; off by default),
//          PR_FatalError (shutdown, the message box of Platform/System owned by the window,
//          exit code 1), a hook that may show the box instead, and the application's routine
//          told of each file a loader could not use.
// Needs    the working folder to be writable for pr.log.
#include "EngineCore.h"
#include "EngineFiles.h"
#include "EngineFrame_local.h"

// Platform/System's message box (MessageBox.h); a program without it writes stderr only.
struct AppWindow;
void ShowMessageBox( const char *text, const char *caption, AppWindow *owner );
#pragma weak ShowMessageBox

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

int loggingOn = 0;
PR_MessageBoxFn messageBox = nullptr;
PR_FatalReleaseFn fatalRelease = nullptr;
PR_LoadFailureFn loadFailure = nullptr;
const char kLogFile[] = "pr.log";

}  // namespace

void PR_SetLogging( int on ) {
	loggingOn = on ? 1 : 0;
}

void PR_Log( const char *format, ... ) {
	if ( !loggingOn || !format ) {
		return;
	}
	FILE *f = std::fopen( kLogFile, "a" );
	if ( !f ) {
		return;
	}
	const std::time_t now = std::time( nullptr );
	std::tm local = {};
	localtime_r( &now, &local );
	char stamp[32];
	std::strftime( stamp, sizeof( stamp ), "%Y-%m-%d %H:%M:%S", &local );
	std::fprintf( f, "%s ", stamp );
	va_list args;
	va_start( args, format );
	std::vfprintf( f, format, args );
	va_end( args );
	std::fputc( '\n', f );
	std::fclose( f );
}

void PR_SetFatalRelease( PR_FatalReleaseFn release ) {
	fatalRelease = release;
}

void PR_SetLoadFailureReport( PR_LoadFailureFn report ) {
	loadFailure = report;
}

void EngineReportLoadFailure( const char *file, const char *reason ) {
	const char *name = file ? file : "";
	const char *why = reason && *reason ? reason : "it cannot be used";
	PR_Log( "Unable to load %s: %s", name, why );
	if ( loadFailure ) {
		loadFailure( name, why );
	}
}

void PR_SetFatalMessageBox( PR_MessageBoxFn show ) {
	messageBox = show;
}

void PR_FatalError( const char *text, const char *caption ) {
	const char *shownText = text ? text : "";
	const char *shownCaption = caption ? caption : "";
	PR_Log( "Fatal error: %s (%s)", shownText, shownCaption );
	if ( PR_FatalReleaseFn release = fatalRelease ) {
		fatalRelease = nullptr;  // once, even when the release itself ends in a fatal error
		release();
	}
	PR_Shutdown();
	if ( messageBox ) {
		std::fprintf( stderr, "%s: %s\n", shownCaption, shownText );
		std::fflush( stderr );
		messageBox( shownText, shownCaption );
	} else if ( ShowMessageBox ) {
		ShowMessageBox( shownText, shownCaption, EngineAppWindow() );  // also writes stderr
	} else {
		std::fprintf( stderr, "%s: %s\n", shownCaption, shownText );
		std::fflush( stderr );
	}
	std::exit( 1 );
}
