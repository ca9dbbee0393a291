#pragma once
// A linked GLSL program with cached uniform locations. Needs a current GL context.
#include <string>
#include <unordered_map>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

namespace dl {

class Shader {
 public:
  Shader() = default;
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  // Compiles and links; on failure returns false with the driver's log in *error.
  bool Build(const char* vertexSource, const char* fragmentSource, std::string* error);
  void Use() const { glUseProgram(program_); }
  GLuint id() const { return program_; }

  GLint Location(const char* name);
  void Set(const char* name, int v) { glUniform1i(Location(name), v); }
  void Set(const char* name, float v) { glUniform1f(Location(name), v); }
  void Set(const char* name, const glm::vec2& v) { glUniform2fv(Location(name), 1, &v[0]); }
  void Set(const char* name, const glm::vec3& v) { glUniform3fv(Location(name), 1, &v[0]); }
  void Set(const char* name, const glm::vec4& v) { glUniform4fv(Location(name), 1, &v[0]); }
  void Set(const char* name, const glm::mat3& m) {
    glUniformMatrix3fv(Location(name), 1, GL_FALSE, &m[0][0]);
  }
  void Set(const char* name, const glm::mat4& m) {
    glUniformMatrix4fv(Location(name), 1, GL_FALSE, &m[0][0]);
  }

 private:
  GLuint program_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace dl
