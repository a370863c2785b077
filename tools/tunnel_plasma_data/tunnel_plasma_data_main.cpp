// tunnel-plasma-data <run dir>: writes the tunnel scene's and the plasma scene's models and
// pictures into <run dir>/data/.
#include "tools/common/generator_main.h"
#include "tools/tunnel_plasma_data/tunnel_plasma_data.h"

#include <string>

namespace {

const char TUNNEL_FILE[] = "tunnel.3dm";
const char TUNNEL_OBJECT[] = "tunnel";  // also its texture-set key
const char SPHERE_FILE[] = "xmixsphere.3dm";
const char SPHERE_OBJECT[] = "xmix";    // the set whose base is "xmix.tga"

}  // namespace

int main(int argc, char** argv)
{
    return runGenerator("tunnel-plasma-data", argc, argv, [](const std::string& dataDir, std::string& error) {
        return writeModelFile(dataDir, TUNNEL_FILE, buildTunnelMesh(TUNNEL_OBJECT), error) &&
               writeTunnelTextureSet(dataDir, TUNNEL_OBJECT, error) &&
               writeModelFile(dataDir, SPHERE_FILE, buildSphereMesh(SPHERE_OBJECT), error) &&
               writeSphereTextureSet(dataDir, SPHERE_OBJECT, error) && writePlasmaPictures(dataDir, error);
    });
}
