// Screens reach this library only through the engine (platform/dao, net, zip, secrets).
#error "<openssl/pem.h> belongs to the engine library; call the engine's layer instead"
