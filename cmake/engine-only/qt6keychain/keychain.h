// Screens reach this library only through the engine (platform/secrets).
#error "<qt6keychain/keychain.h> belongs to the engine library; call platform/secrets instead"
