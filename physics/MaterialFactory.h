#pragma once

#include <map>
#include <memory>
#include <string>

namespace ZezuZod {
class Material;
}

// The surface materials by id, read once from the materials file.
class MaterialFactory {
public:
    static void init(const char* path);
    static MaterialFactory* instance() { return gInstance.get(); }
    static void destroy();

    // An unknown id yields null and is remembered as such.
    ZezuZod::Material* get(const std::string& id);

    static std::unique_ptr<MaterialFactory> gInstance;

private:
    friend std::default_delete<MaterialFactory>;

    explicit MaterialFactory(const char* path);
    ~MaterialFactory();
    MaterialFactory(const MaterialFactory&) = delete;
    MaterialFactory& operator=(const MaterialFactory&) = delete;

    void read(const char* path);

    std::map<std::string, std::unique_ptr<ZezuZod::Material>> materials;
};
