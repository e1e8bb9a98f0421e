// NetworkProcessorTest.cpp -- the processor's sessions: the handshake both ways, the start and
// level batches, the level rule, the link watch, a partner that quits or goes away in each state,
// and hosting or joining that cannot start.
#include "NetworkProcessorFixture.h"

using NetworkProcessorTest = NetworkProcessorWorld;

TEST_F( NetworkProcessorTest, HostHandshakeCountsThePartnerAndAnswersIt ) {
	ConnectAsHost( 2, 1 );
	EXPECT_EQ( networkProcessor.connectionState, NET_CONN_HOSTING );
	EXPECT_EQ( networkProcessor.playerId, 1 );
	EXPECT_EQ( networkProcessor.gameState, NET_GAME_LOBBY );
	EXPECT_EQ( networkProcessor.remoteShip.type, 1 );
	EXPECT_EQ( networkProcessor.remoteShip.launchPending, 1 );
	const std::vector<PartnerMessage> got = partner.Received();
	ASSERT_EQ( got.size(), 2u );
	EXPECT_EQ( got[ 0 ].kind, MSG_YOUR_ID );
	EXPECT_EQ( got[ 0 ].argument, 2 );
	EXPECT_EQ( got[ 1 ].kind, MSG_HOST_SHIP_TYPE );
	EXPECT_EQ( got[ 1 ].argument, 2 );
	// a quit in the lobby only counts one player less; the host goes on waiting
	partner.Send( MSG_QUIT, 2 );
	ASSERT_TRUE( RunUntil( [] { return networkProcessor.players == 1; } ) );
	EXPECT_EQ( networkProcessor.connectionState, NET_CONN_HOSTING );
	// and the lobby waits for ever: its link timer does not run
	for ( int i = 0; i < 2000; i++ ) {
		Step( 1.0f );
	}
	EXPECT_EQ( networkProcessor.connectionState, NET_CONN_HOSTING );
	// with a single player there is no game to start
	networkProcessor.StartGame();
	EXPECT_EQ( networkProcessor.gameState, NET_GAME_LOBBY );
}

TEST_F( NetworkProcessorTest, ClientHandshakeTakesItsIdAndTheHostsShip ) {
	screen.ship.Load( 3 );
	ASSERT_TRUE( partner.Host( port ) );
	ASSERT_TRUE( networkProcessor.Join( &screen, "127.0.0.1" ) );
	EXPECT_EQ( networkProcessor.joining, 1 );
	ASSERT_TRUE( RunUntil( [] { return networkProcessor.connectionState == NET_CONN_JOINED; } ) );
	ASSERT_TRUE( partner.WaitFor( MSG_JOIN_REQUEST ) );
	EXPECT_EQ( partner.OfKind( MSG_JOIN_REQUEST )[ 0 ].argument, 3 );
	EXPECT_EQ( networkProcessor.players, 0 );
	// an id other than 2 is no answer to a join
	partner.Send( MSG_YOUR_ID, 1 );
	partner.Send( MSG_START_GAME, 0 );  // not the start: the client stays in the lobby
	partner.Send( MSG_HOST_SHIP_TYPE, 0 );
	ASSERT_TRUE( RunUntil( [] { return networkProcessor.remoteShip.type == 0; } ) );
	EXPECT_EQ( networkProcessor.playerId, 0 );
	EXPECT_EQ( networkProcessor.gameState, NET_GAME_LOBBY );
	partner.Send( MSG_YOUR_ID, 2 );
	ASSERT_TRUE( RunUntil( [] { return networkProcessor.playerId == 2; } ) );
	// the client's own start and level batches do nothing
	AsteroidTable.Build( 1 );
	partner.Forget();
	networkProcessor.StartGame();
	networkProcessor.SendLevel();
	EXPECT_EQ( networkProcessor.gameState, NET_GAME_LOBBY );
	std::this_thread::sleep_for( std::chrono::milliseconds( 200 ) );
	EXPECT_EQ( partner.Count( MSG_ASTEROID_RECORD ), 0 );
}

TEST_F( NetworkProcessorTest, HostStartBatchThenPlayAndTheFirstSync ) {
	ConnectAsHost();
	GameStats.level = 1;
	AsteroidTable.Build( 1 );
	PowerUp *p = AddPowerUp( POWERUP_TORPEDO, 30.0f, -40.0f );
	p->serial = 17;
	AddPowerUp( POWERUP_SHIELD, 0.0f, 0.0f );  // never announced: not named
	partner.Forget();
	networkProcessor.StartGame();
	EXPECT_EQ( networkProcessor.gameState, NET_GAME_LOADING );
	ASSERT_TRUE( partner.WaitFor( MSG_END_OF_BATCH ) );
	const std::vector<PartnerMessage> batch = partner.Received();
	ASSERT_EQ( batch.size(), 1u + 7u + 1u + 1u );
	EXPECT_EQ( batch[ 0 ].kind, MSG_START_GAME );
	EXPECT_EQ( batch[ 0 ].argument, 1 );
	for ( int i = 0; i < 7; i++ ) {
		SCOPED_TRACE( i );
		const PartnerMessage &m = batch[ 1 + i ];
		ASSERT_EQ( m.kind, MSG_ASTEROID_RECORD );
		EXPECT_EQ( m.argument, i );
		NetAsteroidRecord r;
		NetUnpackAsteroidRecord( m.payload.data(), r );
		const Asteroid &a = AsteroidTable.begin[ i ];
		EXPECT_FLOAT_EQ( r.positionX, a.X() );
		EXPECT_FLOAT_EQ( r.velocityZ, a.velocity[ 2 ] );
		EXPECT_FLOAT_EQ( r.spinY, a.spin[ 1 ] );
		EXPECT_EQ( r.active, a.active );
		EXPECT_EQ( r.kind, a.kind );
		EXPECT_EQ( r.size, a.size );
	}
	EXPECT_EQ( batch[ 8 ].kind, MSG_POWERUP_POSITION );
	EXPECT_EQ( batch[ 8 ].argument, 17 );
	EXPECT_EQ( batch[ 9 ].kind, MSG_END_OF_BATCH );
	EXPECT_EQ( batch[ 9 ].argument, 1 );
	// the world stands still while loading: no sync goes out
	for ( int i = 0; i < 100; i++ ) {
		Step( 1.0f );
	}
	EXPECT_EQ( partner.Count( MSG_SHIP_STATE ), 0 );

	partner.Forget();
	partner.Send( MSG_END_OF_BATCH, 2 );
	ASSERT_TRUE( RunUntil( [] { return networkProcessor.gameState == NET_GAME_PLAY; } ) );
	ASSERT_TRUE( partner.WaitFor( MSG_BEGIN_PLAY ) );
	EXPECT_EQ( partner.OfKind( MSG_BEGIN_PLAY )[ 0 ].argument, 1 );
	// the first sync goes out as play begins: the large asteroid, the ship, the power-up
	Step( 1.0f );
	ASSERT_TRUE( partner.WaitFor( MSG_SHIP_STATE ) );
	ASSERT_TRUE( partner.WaitFor( MSG_POWERUP_POSITION ) );
	EXPECT_EQ( partner.Count( MSG_ASTEROID_SYNC ), 1 );
	EXPECT_EQ( partner.OfKind( MSG_SHIP_STATE )[ 0 ].argument, 1 );
	// a break is reported once in the next sync, then no more
	partner.Forget();
	AsteroidTable.begin[ 0 ].Hit( true );
	for ( int i = 0; i < 62; i++ ) {
		Step( 1.0f );
	}
	ASSERT_TRUE( partner.WaitFor( MSG_SHIP_STATE ) );
	const std::vector<PartnerMessage> syncs = partner.OfKind( MSG_ASTEROID_SYNC );
	ASSERT_EQ( syncs.size(), 3u );  // the broken one and its two woken children
	EXPECT_EQ( syncs[ 0 ].argument, 0 );
	EXPECT_EQ( syncs[ 0 ].payload[ 8 ], 0 );
	EXPECT_EQ( syncs[ 1 ].argument, 1 );
	EXPECT_EQ( syncs[ 2 ].argument, 4 );
	EXPECT_EQ( partner.Count( MSG_ASTEROID_DESTROYED ), 1 );  // the break itself, guaranteed
}

TEST_F( NetworkProcessorTest, ClientStartBatchOverwritesItsTableAndSyncsWhenPlayBegins ) {
	ConnectAsClient();
	StartPlayAsClient();
	for ( int i = 0; i < 7; i++ ) {
		SCOPED_TRACE( i );
		const Asteroid &a = AsteroidTable.begin[ i ];
		EXPECT_EQ( a.kind, 2 );
		EXPECT_FLOAT_EQ( a.X(), 100.0f + 10.0f * i );
		EXPECT_FLOAT_EQ( a.velocity[ 0 ], 0.5f + i );
		EXPECT_EQ( a.active, i == 0 ? 1 : 0 );
	}
	// the client's own sync starts with play, not when its join time-out would have run down
	Step( 1.0f );
	ASSERT_TRUE( partner.WaitFor( MSG_SHIP_STATE, 1, 2.0 ) );
	EXPECT_EQ( partner.OfKind( MSG_SHIP_STATE )[ 0 ].argument, 2 );
	EXPECT_EQ( partner.Count( MSG_ASTEROID_SYNC ), 0 );
	EXPECT_EQ( partner.Count( MSG_POWERUP_POSITION ), 0 );
	// and then every 60 ticks
	partner.Forget();
	for ( int i = 0; i < 59; i++ ) {
		Step( 1.0f );
	}
	std::this_thread::sleep_for( std::chrono::milliseconds( 200 ) );
	EXPECT_EQ( partner.Count( MSG_SHIP_STATE ), 0 );
	for ( int i = 0; i < 3; i++ ) {
		Step( 1.0f );
	}
	EXPECT_TRUE( partner.WaitFor( MSG_SHIP_STATE ) );
}

// The host's level number ends the pass: this copy changes level in that frame, and the host's
// records of the new level are applied in the next frames, in level change.
TEST_F( NetworkProcessorTest, ClientLevelChangeByTheLevelRule ) {
	ConnectAsClient();
	StartPlayAsClient();
	// a wrong level is dropped and the pass goes on; the same or a skipped level changes nothing
	partner.Send( MSG_LEVEL_NUMBER, 1 );
	partner.Send( MSG_LEVEL_NUMBER, 3 );
	partner.Send( MSG_THRUST_ON, 1 );
	ASSERT_TRUE( RunUntil( [] { return networkProcessor.remoteShip.thrusting == 1; } ) );
	EXPECT_EQ( LevelCleared, 0 );

	partner.Send( MSG_LEVEL_NUMBER, 2 );
	SendHostRecords( 2 );
	partner.Send( MSG_END_OF_BATCH, 1 );
	partner.Send( MSG_NEXT_LAUNCH_PAID, 1 );
	ASSERT_TRUE( RunUntil( [] { return LevelCleared == 1; } ) );
	// the pass stopped at the level number: the batch waits in the queue
	EXPECT_EQ( AsteroidTable.count, 7 );
	EXPECT_EQ( partner.OfKind( MSG_END_OF_BATCH ).size(), 1u );  // only the start batch's answer
	// what the level loop does at its level change
	GameStats.level = 2;
	LevelCleared = 0;
	AsteroidTable.Build( 2 );
	networkProcessor.gameState = NET_GAME_LEVEL_CHANGE;
	networkProcessor.HideRemoteShip();
	networkProcessor.ExpectRemoteLaunch();
	EXPECT_EQ( networkProcessor.remoteShip.thrusting, 0 );
	EXPECT_TRUE( networkProcessor.IsRemoteInPlay() );

	ASSERT_TRUE( RunUntil( [ this ] { return partner.Count( MSG_END_OF_BATCH ) >= 2; } ) );
	Settle();
	for ( int i = 0; i < 14; i++ ) {
		SCOPED_TRACE( i );
		EXPECT_FLOAT_EQ( AsteroidTable.begin[ i ].X(), 100.0f + 10.0f * i );
	}
	// the host's launch state arrived after this copy expected a launch: it holds
	EXPECT_EQ( networkProcessor.remoteShip.launchPending, 0 );
	EXPECT_FALSE( networkProcessor.IsRemoteInPlay() );
	EXPECT_EQ( networkProcessor.gameState, NET_GAME_LEVEL_CHANGE );
	partner.Send( MSG_BEGIN_PLAY, 1 );
	ASSERT_TRUE( RunUntil( [] { return networkProcessor.gameState == NET_GAME_PLAY; } ) );
}

TEST_F( NetworkProcessorTest, ALevelNumberWhileClearedStopsThePassAndTheRestWaits ) {
	ConnectAsClient();
	StartPlayAsClient();
	LevelCleared = 1;  // this copy is about to change level anyway
	partner.Send( MSG_LEVEL_NUMBER, 2 );
	partner.Send( MSG_THRUST_ON, 1 );
	std::this_thread::sleep_for( std::chrono::milliseconds( 300 ) );  // both wait in the queue
	Step();
	EXPECT_EQ( networkProcessor.remoteShip.thrusting, 0 );  // waits behind the level number
	EXPECT_EQ( GameStats.level, 1 );
	Step();
	EXPECT_EQ( networkProcessor.remoteShip.thrusting, 1 );
}

TEST_F( NetworkProcessorTest, HostLevelBatchAndItsAnswer ) {
	ConnectAsHost();
	StartPlayAsHost();
	GameStats.level = 2;
	AsteroidTable.Build( 2 );
	networkProcessor.gameState = NET_GAME_LEVEL_CHANGE;
	partner.Forget();
	networkProcessor.SendLevel();
	ASSERT_TRUE( partner.WaitFor( MSG_END_OF_BATCH ) );
	const std::vector<PartnerMessage> batch = partner.Received();
	ASSERT_EQ( batch.size(), 1u + 14u + 1u );
	EXPECT_EQ( batch[ 0 ].kind, MSG_LEVEL_NUMBER );
	EXPECT_EQ( batch[ 0 ].argument, 2 );
	EXPECT_EQ( batch[ 14 ].kind, MSG_ASTEROID_RECORD );
	EXPECT_EQ( batch[ 14 ].argument, 13 );
	EXPECT_EQ( batch[ 15 ].argument, 1 );
	// the partner's events arrive while the host changes level, and are not lost
	partner.Send( MSG_NEXT_LAUNCH_FREE, 2 );
	partner.Send( MSG_POWER_CELL_USED, 2 );
	partner.Send( MSG_END_OF_BATCH, 2 );
	ASSERT_TRUE( RunUntil( [] { return networkProcessor.gameState == NET_GAME_PLAY; } ) );
	EXPECT_EQ( GameStats.powerCellsUsed, 1 );
	EXPECT_EQ( networkProcessor.remoteShip.launchPending, 1 );
	ASSERT_TRUE( partner.WaitFor( MSG_BEGIN_PLAY ) );
}

TEST_F( NetworkProcessorTest, LinkLostAfter1500TicksOfSilence ) {
	ConnectAsClient();
	StartPlayAsClient();
	for ( int i = 0; i < 1499; i++ ) {
		Step( 1.0f );
	}
	EXPECT_EQ( networkProcessor.gameState, NET_GAME_PLAY );
	EXPECT_LT( networkProcessor.linkTimer, 1200.0f );  // the warning shows
	// any message sets the timer back
	partner.Send( MSG_THRUST_OFF, 1 );
	ASSERT_TRUE( RunUntil( [] { return networkProcessor.linkTimer == kNetLinkTicks; } ) );
	for ( int i = 0; i < 1501; i++ ) {
		Step( 1.0f );
	}
	EXPECT_EQ( networkProcessor.connectionState, NET_CONN_LINK_LOST );
	EXPECT_EQ( networkProcessor.gameState, NET_GAME_ENDED );
	// nothing is taken any more
	partner.Send( MSG_THRUST_ON, 1 );
	Settle();
	EXPECT_EQ( networkProcessor.remoteShip.thrusting, 0 );
}

// Once joined, the lobby watches the link too: a client whose host is gone is told so.
TEST_F( NetworkProcessorTest, JoinedLobbyWatchesTheLink ) {
	ConnectAsClient();
	for ( int i = 0; i < 1501; i++ ) {
		Step( 1.0f );
	}
	EXPECT_EQ( networkProcessor.connectionState, NET_CONN_LINK_LOST );
	EXPECT_EQ( networkProcessor.gameState, NET_GAME_ENDED );
}

// A partner's quit ends the game in every state but the host's lobby; in the ended state it
// changes nothing.
TEST_F( NetworkProcessorTest, PartnerQuitInEachState ) {
	struct Case {
		bool host;
		int state;
		int connection, game, players;
	} cases[] = {
		{ true, NET_GAME_LOBBY, NET_CONN_HOSTING, NET_GAME_LOBBY, 1 },
		{ false, NET_GAME_LOBBY, NET_CONN_REMOTE_QUIT, NET_GAME_ENDED, 0 },
		{ true, NET_GAME_LOADING, NET_CONN_REMOTE_QUIT, NET_GAME_ENDED, 2 },
		{ false, NET_GAME_LOADING, NET_CONN_REMOTE_QUIT, NET_GAME_ENDED, 0 },
		{ true, NET_GAME_PLAY, NET_CONN_REMOTE_QUIT, NET_GAME_ENDED, 2 },
		{ false, NET_GAME_PLAY, NET_CONN_REMOTE_QUIT, NET_GAME_ENDED, 0 },
		{ true, NET_GAME_LEVEL_CHANGE, NET_CONN_REMOTE_QUIT, NET_GAME_ENDED, 2 },
		{ false, NET_GAME_LEVEL_CHANGE, NET_CONN_REMOTE_QUIT, NET_GAME_ENDED, 0 },
	};
	for ( const Case &c : cases ) {
		SCOPED_TRACE( std::to_string( c.host ) + " " + std::to_string( c.state ) );
		if ( c.host ) {
			ConnectAsHost();
		} else {
			ConnectAsClient();
		}
		networkProcessor.gameState = c.state;
		partner.Send( MSG_QUIT, c.host ? 2 : 1 );
		ASSERT_TRUE( RunUntil( [ &c ] {
			return networkProcessor.gameState == c.game && networkProcessor.players == c.players &&
			       networkProcessor.connectionState == c.connection;
		} ) );
		// a quit is open to a new session (the old one is closed first)
		if ( c.connection == NET_CONN_REMOTE_QUIT ) {
			unsigned short otherPort = TestPeerPort( 1 );
			networkProcessor.SetPort( otherPort );
			EXPECT_TRUE( networkProcessor.Host( &screen, "Trivorn MultiPlay" ) );
			EXPECT_EQ( networkProcessor.gameState, NET_GAME_LOBBY );
			networkProcessor.SetPort( port );
		}
		networkProcessor.Reset();
		partner.Close();
		screen.ship.Release();
		EXPECT_EQ( networkProcessor.connectionState, NET_CONN_NONE );
	}
}

// A partner whose session closes (or is given up by the session) ends the game at once, without
// waiting out the link timer; a host still in its lobby counts one player less.
TEST_F( NetworkProcessorTest, PartnerDisconnectInEachState ) {
	struct Case {
		bool host;
		int state;
		int connection, game;
	} cases[] = {
		{ true, NET_GAME_LOBBY, NET_CONN_HOSTING, NET_GAME_LOBBY },
		{ false, NET_GAME_LOBBY, NET_CONN_LINK_LOST, NET_GAME_ENDED },
		{ true, NET_GAME_LOADING, NET_CONN_LINK_LOST, NET_GAME_ENDED },
		{ false, NET_GAME_PLAY, NET_CONN_LINK_LOST, NET_GAME_ENDED },
		{ true, NET_GAME_PLAY, NET_CONN_LINK_LOST, NET_GAME_ENDED },
		{ false, NET_GAME_LEVEL_CHANGE, NET_CONN_LINK_LOST, NET_GAME_ENDED },
	};
	for ( const Case &c : cases ) {
		SCOPED_TRACE( std::to_string( c.host ) + " " + std::to_string( c.state ) );
		if ( c.host ) {
			ConnectAsHost();
		} else {
			ConnectAsClient();
		}
		networkProcessor.gameState = c.state;
		// what it sent before it went is still applied first
		partner.Send( MSG_PHASE_USED, c.host ? 2 : 1 );
		partner.Close();
		const int phasesBefore = GameStats.phaseShieldsUsed;
		ASSERT_TRUE( RunUntil( [ &c ] {
			return networkProcessor.connectionState == c.connection && networkProcessor.gameState == c.game &&
			       ( !c.host || c.state != NET_GAME_LOBBY || networkProcessor.players == 1 );
		}, 3.0 ) );
		EXPECT_GT( networkProcessor.linkTimer, 1400.0f );
		if ( c.state != NET_GAME_LOBBY ) {
			EXPECT_EQ( GameStats.phaseShieldsUsed, phasesBefore + 1 );
		}
		networkProcessor.Reset();
		screen.ship.Release();
		GameStats.phaseShieldsUsed = 0;
	}
}

// A quit sent just before the session is closed still reaches the partner.
TEST_F( NetworkProcessorTest, QuitIsDeliveredBeforeTheSessionCloses ) {
	ConnectAsHost();
	StartPlayAsHost();
	partner.Forget();
	networkProcessor.SendQuit();
	networkProcessor.SendQuit();  // once per session
	networkProcessor.Reset();
	ASSERT_TRUE( partner.WaitFor( MSG_QUIT ) );
	EXPECT_EQ( partner.Count( MSG_QUIT ), 1 );
	EXPECT_EQ( partner.OfKind( MSG_QUIT )[ 0 ].argument, 1 );
	EXPECT_EQ( networkProcessor.connectionState, NET_CONN_NONE );
	EXPECT_EQ( networkProcessor.playerId, 0 );
	EXPECT_EQ( networkProcessor.remoteShip.type, RemoteShip::TYPE_NONE );
	EXPECT_EQ( gameEngine.networkMan, nullptr );
}

TEST_F( NetworkProcessorTest, HostingOrSearchingThatCannotStartIsAFailure ) {
	// the port is taken by another session
	ASSERT_TRUE( partner.Host( port ) );
	EXPECT_FALSE( networkProcessor.Host( &screen, "Trivorn MultiPlay" ) );
	EXPECT_EQ( networkProcessor.connectionState, NET_CONN_NONE );
	EXPECT_EQ( gameEngine.networkMan, nullptr );
	// dots and digits that are no address
	EXPECT_FALSE( networkProcessor.Join( &screen, "300.1.2.3" ) );
	EXPECT_FALSE( networkProcessor.Join( &screen, "" ) );
	EXPECT_EQ( networkProcessor.connectionState, NET_CONN_NONE );
	EXPECT_EQ( networkProcessor.joining, 0 );
}

TEST_F( NetworkProcessorTest, JoinWithNoHostFailsAfter600Ticks ) {
	networkProcessor.SetPort( TestPeerPort( 2 ) );  // nobody hosts here
	ASSERT_TRUE( networkProcessor.Join( &screen, "127.0.0.1" ) );
	for ( int i = 0; i < 599; i++ ) {
		Step( 1.0f );
	}
	EXPECT_EQ( networkProcessor.joining, 1 );
	Step( 1.0f );
	Step( 1.0f );
	EXPECT_EQ( networkProcessor.joining, 0 );
	EXPECT_EQ( networkProcessor.connectionState, NET_CONN_JOIN_FAILED );
	// only Reset opens the way to another attempt
	EXPECT_FALSE( networkProcessor.Host( &screen, "Trivorn MultiPlay" ) );
	networkProcessor.Reset();
	EXPECT_EQ( networkProcessor.timer, -1.0f );
}

TEST_F( NetworkProcessorTest, APayloadAbove64BytesIsFatal ) {
	uint8_t payload[ 65 ] = {};
	EXPECT_EXIT( networkProcessor.Send( MSG_SHIP_STATE, 1, payload, 65, true ), ::testing::ExitedWithCode( 1 ),
	             "Message Size Too Large" );
}
