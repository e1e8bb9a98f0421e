// NetworkProcessorEndTest.cpp -- how a two-player game ends on this copy, against a scripted
// partner on loopback: the partner's quit while this game is over too (a game over, the session
// kept until the partner's level batch and its leaving), the quit of a partner that left (a
// disconnect, answered after the reports still waiting), the quit going out after this copy's
// own waiting reports, and the partner's reports from before a level change.
#include "NetworkProcessorFixture.h"

#include "GameGlobals.h"

class NetworkProcessorEndTest : public NetworkProcessorWorld {
protected:
	RemoteShip &Remote() { return networkProcessor.remoteShip; }

	static std::vector<uint8_t> ShipState( uint8_t alive ) {
		NetShipState s;
		s.positionX = 120.0f;
		s.positionZ = -40.0f;
		s.heading = 270.0f;
		s.velocityX = 1.0f;
		s.velocityZ = 0.0f;
		s.alive = alive;
		return Pack( NetPackShipState, s );
	}

	// Both ships out on this copy: the partner's ship launched and lost, the local one waiting
	// without a free launch, and the score below a relaunch's price.
	void BothShipsOut( int partnerId ) {
		partner.Send( MSG_SHIP_LAUNCHED, partnerId, Launched( 1 ) );
		partner.Send( MSG_SHIP_DESTROYED, partnerId );
		ASSERT_TRUE( RunUntil( [ this ] { return Remote().alive == 0 && Remote().launchPending == 0; } ) );
		FreeLaunch = 0;
		GameStats.score = 120;
		ASSERT_TRUE( screen.GameOver() );
	}
};

// The host's quit while both ships are out here too: a game over, not a disconnect. The session
// stays: a level batch the host sends after its quit (its last asteroid broke as its ship was
// lost) is still followed, and the host closing its session later ends nothing either.
TEST_F( NetworkProcessorEndTest, AQuitWhileThisGameIsOverTooIsAGameOverAndTheLevelIsStillFollowed ) {
	ConnectAsClient();
	StartPlayAsClient();
	BothShipsOut( 1 );
	partner.Forget();
	partner.Send( MSG_QUIT, 1 );
	partner.Send( MSG_LEVEL_NUMBER, 2 );
	ASSERT_TRUE( RunUntil( [] { return LevelCleared == 1; } ) ) << "the level number after the quit was lost";
	EXPECT_EQ( networkProcessor.partnerOver, 1 );
	EXPECT_EQ( networkProcessor.gameState, NET_GAME_PLAY );
	EXPECT_EQ( networkProcessor.connectionState, NET_CONN_JOINED );
	EXPECT_TRUE( networkProcessor.PartnerDone() );
	LevelCleared = 0;

	// The host's session goes once its countdown is over: still no "Game Disconnected!", and a
	// level change left unfinished does not hold the frames still.
	networkProcessor.gameState = NET_GAME_LEVEL_CHANGE;
	partner.Close();
	ASSERT_TRUE( RunUntil( [] { return networkProcessor.connectionState == NET_CONN_REMOTE_QUIT; } ) );
	Settle( 0.1 );
	EXPECT_EQ( networkProcessor.gameState, NET_GAME_PLAY );
	EXPECT_EQ( networkProcessor.partnerOver, 1 );
}

// A partner that leaves while this copy plays on: "Game Disconnected!", and the partner is
// answered with this copy's quit -- after the shot this copy counted and had not reported yet.
TEST_F( NetworkProcessorEndTest, AQuitWhileThisCopyPlaysOnEndsItAndIsAnsweredAfterTheWaitingReports ) {
	const struct {
		bool host;
		int state;
	} cases[] = {
		{ false, NET_GAME_PLAY },
		{ true, NET_GAME_PLAY },
		{ true, NET_GAME_LEVEL_CHANGE },
	};
	for ( const auto &c : cases ) {
		SCOPED_TRACE( std::to_string( c.host ) + " " + std::to_string( c.state ) );
		if ( c.host ) {
			ConnectAsHost();
			StartPlayAsHost();
		} else {
			ConnectAsClient();
			StartPlayAsClient();
		}
		networkProcessor.gameState = c.state;
		ASSERT_FALSE( screen.GameOver() );
		partner.Forget();
		screen.ship.firedPrimary = 1;
		networkProcessor.fastTimer = 5.0f;  // the next report would be a few frames away
		partner.Send( MSG_QUIT, c.host ? 2 : 1 );
		ASSERT_TRUE( RunUntil( [] { return networkProcessor.gameState == NET_GAME_ENDED; } ) );
		EXPECT_EQ( networkProcessor.connectionState, NET_CONN_REMOTE_QUIT );
		EXPECT_EQ( networkProcessor.partnerOver, 0 );
		ASSERT_TRUE( partner.WaitFor( MSG_QUIT ) );
		const std::vector<PartnerMessage> got = partner.Received();
		ASSERT_GE( got.size(), 2u );
		EXPECT_EQ( got[ got.size() - 2 ].kind, MSG_FIRE_PRIMARY ) << "the shot counted here reached the partner";
		EXPECT_EQ( got.back().kind, MSG_QUIT );
		EXPECT_EQ( got.back().argument, c.host ? 1 : 2 );
		networkProcessor.Reset();
		partner.Close();
		screen.ship.Release();
	}
}

// This copy's own quit (its game over, or Y) carries every report still waiting before it, once.
TEST_F( NetworkProcessorEndTest, TheQuitGoesOutAfterTheReportsStillWaiting ) {
	ConnectAsHost();
	StartPlayAsHost();
	partner.Forget();
	screen.ship.firedPrimary = 2;
	screen.ship.firedTorpedo = 1;
	networkProcessor.fastTimer = 5.0f;
	networkProcessor.SendQuit();
	networkProcessor.SendQuit();
	ASSERT_TRUE( partner.WaitFor( MSG_QUIT ) );
	Settle( 0.1 );
	std::vector<int> kinds;  // up to the quit (the periodic sync goes on behind it)
	for ( const PartnerMessage &m : partner.Received() ) {
		kinds.push_back( m.kind );
		if ( m.kind == MSG_QUIT ) {
			break;
		}
	}
	EXPECT_EQ( kinds, ( std::vector<int>{ MSG_FIRE_PRIMARY, MSG_FIRE_PRIMARY, MSG_FIRE_TORPEDO, MSG_QUIT } ) );
}

// After this copy's level change the partner's reports from its old level -- a state with its ship
// alive, a launch made just before the change -- neither bring its ship back onto the new field nor
// take away its expected launch; a paid one is still paid. From its next-launch message on they
// count again.
TEST_F( NetworkProcessorEndTest, ReportsFromThePartnersOldLevelDoNotBringItsShipBack ) {
	ConnectAsHost();
	StartPlayAsHost();
	partner.Send( MSG_SHIP_LAUNCHED, 2, Launched( 1 ) );
	ASSERT_TRUE( RunUntil( [ this ] { return Remote().alive == 1; } ) );

	// The level change here: the other ship hidden and expected again.
	networkProcessor.gameState = NET_GAME_LEVEL_CHANGE;
	networkProcessor.HideRemoteShip();
	networkProcessor.ExpectRemoteLaunch();
	GameStats.score = 700;
	GameStats.respawnsUsed = 0;
	const int phases = GameStats.phaseShieldsUsed;
	partner.Send( MSG_SHIP_STATE, 2, ShipState( 1 ) );
	partner.Send( MSG_SHIP_LAUNCHED, 2, Launched( 0 ) );
	partner.Send( MSG_PHASE_USED, 2 );
	ASSERT_TRUE( RunUntil( [ phases ] { return GameStats.phaseShieldsUsed == phases + 1; } ) );
	EXPECT_EQ( Remote().alive, 0 ) << "a ghost of the old level";
	EXPECT_TRUE( networkProcessor.IsRemoteInPlay() ) << "its launch is still expected";
	EXPECT_EQ( GameStats.score, 200 ) << "the launch it paid is paid here too";
	EXPECT_EQ( GameStats.respawnsUsed, 1 );

	// Its level change: from here on its reports are of this level.
	partner.Send( MSG_NEXT_LAUNCH_PAID, 2 );
	ASSERT_TRUE( RunUntil( [] { return networkProcessor.remoteOldLevel == 0; } ) );
	EXPECT_FALSE( networkProcessor.IsRemoteInPlay() );
	networkProcessor.gameState = NET_GAME_PLAY;
	partner.Send( MSG_SHIP_STATE, 2, ShipState( 1 ) );
	ASSERT_TRUE( RunUntil( [ this ] { return Remote().alive == 1; } ) );
}
